#pragma once

#include "app/PortraitFit.h"
#include "engine/core/Math.h"

namespace engine {
class RenderList;
}

namespace app {

// Builds the picture of the current frame: the world through the main camera, then every
// canvas over it, in Screen's size. Renderers (window or offscreen) then draw the list.
// Main thread.
void ComposeFrame(engine::RenderList& list, engine::Color clearColor);

// Builds what a window shows around the game's area: the visible screen backdrops, each scaled
// to cover the whole window and dimmed, so the stage goes on past the play area. Coordinates are
// window pixels. Main thread.
void ComposeBackdrop(engine::RenderList& list, engine::Color clearColor, int windowWidth,
                     int windowHeight);

}  // namespace app
