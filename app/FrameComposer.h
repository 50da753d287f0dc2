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

// Builds what a window shows around the game's `area`: the visible screen backdrops, dimmed,
// each stretched as it is inside the area and then scaled about the window's centre until it
// covers the whole window, so the stage goes on past the play area. Coordinates are window
// pixels. Main thread.
void ComposeBackdrop(engine::RenderList& list, engine::Color clearColor, int windowWidth,
                     int windowHeight, const PixelRect& area);

}  // namespace app
