/*
 * Keeps clouds moving by chaining tweens: Start launches every entry, and each tween's completion
 * resets its cloud and calls LoopCloud again for the same index. An empty entry ends its own chain
 * only.
 */
#include "game/screens/Cloud.h"

#include "engine/tween/Tween.h"
#include "game/screens/AnchoredX.h"

namespace Kivo::Runtime {

namespace {

constexpr float RightEdgeX = 900.0f;
constexpr engine::Vector2 RestartPosition{-1800.0f, 341.0f};

}  // namespace

void Cloud::Start() {
    for (std::size_t i = 0; i < clouds.size(); ++i) {
        LoopCloud(i);
    }
}

void Cloud::LoopCloud(std::size_t index) {
    engine::RectTransform* cloud = clouds[index].Get();
    if (cloud == nullptr) {
        return;
    }
    const engine::Ref<Cloud> self(*this);
    // Speed-based, so the third argument is a rate rather than seconds: at 100, the 2700 units
    // from the restart point take 27 s.
    TweenAnchoredX(*cloud, RightEdgeX, speed)
        .SetSpeedBased()
        .SetEase(engine::Ease::Linear)
        .OnComplete([self, index] {
            Cloud* owner = self.Get();
            if (owner == nullptr) {
                return;
            }
            if (engine::RectTransform* live = owner->clouds[index].Get()) {
                live->SetAnchoredPosition(RestartPosition);
            }
            owner->LoopCloud(index);
        });
}

}  // namespace Kivo::Runtime
