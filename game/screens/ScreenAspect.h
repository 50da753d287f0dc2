#pragma once

#include "engine/ui/Screen.h"

namespace Kivo::Runtime {

// Screen width / height; below 0.5625 the screen is taller than 9:16. Main thread.
[[nodiscard]] inline float ScreenAspect() {
    return static_cast<float>(engine::Screen::Width()) /
           static_cast<float>(engine::Screen::Height());
}

}  // namespace Kivo::Runtime
