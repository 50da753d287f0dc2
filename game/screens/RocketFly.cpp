/*
 * Starts one linear tween of the rocket's anchored x at start-up; without a rect nothing moves.
 */
#include "game/screens/RocketFly.h"

#include "game/screens/AnchoredX.h"

namespace Kivo::Runtime {

namespace {
constexpr float FlightSeconds = 10.0f;
}

void RocketFly::Start() {
    if (engine::RectTransform* rocket = rect.Get()) {
        TweenAnchoredX(*rocket, lastX, FlightSeconds).SetEase(engine::Ease::Linear);
    }
}

}  // namespace Kivo::Runtime
