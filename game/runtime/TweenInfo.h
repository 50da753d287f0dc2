#pragma once

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace Kivo::Runtime {

// Authored settings of one KivoButton animation kind. Plain value.
struct TweenInfo {
    engine::Ease ease = engine::Ease::OutQuad;
    // How the idle loop repeats.
    engine::LoopType loopType = engine::LoopType::Restart;
    // Seconds for there and back; each leg takes half.
    float duration = 0.0f;
    // Seconds before each leg starts.
    float startDelay = 0.0f;
    // Move: offset from the rest position (x, y). Scale: target scale (x, y; z goes to 0).
    engine::Vector2 endValueV2;
    // Rotate: target local Euler angles, degrees.
    engine::Vector3 endValueV3;
    // Color: target colour of the button's image.
    engine::Color endValueC = engine::Color::White();
};

}  // namespace Kivo::Runtime
