/*
 * Start only takes the rect and schedules the move; the end-of-frame callback computes and writes
 * y.
 */
#include "game/screens/AnchorTopButton.h"

#include "game/runtime/DelayedActionExtensions.h"
#include "game/screens/ScreenAspect.h"

namespace Kivo::Runtime {

// Not clamped. With the defaults, 0.5 gives -0.0625 * -85 / 0.1339, about 39.7, so y becomes
// -39.7.
float AnchorTopButton::CalculateXForAspectRatio(float currentRatio) const {
    return x_9_16 + (currentRatio - ratio_9_16) * (x_9_21 - x_9_16) / (ratio_9_16 - ratio_9_21);
}

void AnchorTopButton::Start() {
    rectTop = dynamic_cast<engine::RectTransform*>(&GetTransform());
    // The callback runs after Start returns, so it rechecks that the bar still exists.
    const engine::Ref<AnchorTopButton> self(*this);
    DelayedActionExtensions::ActionWaitForEndOfFrame(*this, [self] {
        AnchorTopButton* bar = self.Get();
        engine::RectTransform* rect = bar != nullptr ? bar->rectTop.Get() : nullptr;
        if (rect == nullptr) {
            return;
        }
        const float y = -bar->CalculateXForAspectRatio(ScreenAspect());
        rect->SetAnchoredPosition({rect->AnchoredPosition().x, y});
    });
}

}  // namespace Kivo::Runtime
