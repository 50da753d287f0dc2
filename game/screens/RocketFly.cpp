#include "game/screens/RocketFly.h"

#include "game/screens/AnchoredX.h"

namespace Kivo::Runtime {

namespace {
constexpr float kFlightSeconds = 10.0f;
}

void RocketFly::Start() {
    if (engine::RectTransform* rocket = rect.Get()) {
        TweenAnchoredX(*rocket, lastX, kFlightSeconds).SetEase(engine::Ease::Linear);
    }
}

}  // namespace Kivo::Runtime
