/*
 * Starts one speed-based tween and leaves the repetition to the tween itself; with no cloud set,
 * nothing starts.
 */
#include "game/screens/CloudAnimation.h"

#include "engine/tween/LoopType.h"
#include "game/screens/AnchoredX.h"

namespace Kivo::Runtime {

void CloudAnimation::Start() {
    if (engine::RectTransform* rect = cloud.Get()) {
        TweenAnchoredX(*rect, targetX, speed)
            .SetSpeedBased()
            .SetEase(engine::Ease::Linear)
            .SetLoops(engine::InfiniteLoops, engine::LoopType::Restart);
    }
}

}  // namespace Kivo::Runtime
