#pragma once

#include "engine/core/Math.h"

namespace engine {
class RenderList;
}

namespace app {

// Builds the picture of the current frame: the world through the main camera, then every
// canvas over it, in Screen's size. Renderers (window or offscreen) then draw the list.
// Main thread.
void ComposeFrame(engine::RenderList& list, engine::Color clearColor);

}  // namespace app
