/*
 * Chooses between two fixed placements of the area by the screen's aspect.
 */
#include "game/screens/ScalePosAreaCotainBtnModeDj.h"

#include "game/screens/ScreenAspect.h"

namespace Kivo::Runtime {

namespace {
constexpr float Aspect9By17 = 0.5294118f;
}

void ScalePosAreaCotainBtnModeDj::Start() {
    engine::RectTransform* area = rectTransform.Get();
    if (area == nullptr) {
        return;
    }
    // A 1080x2400 screen gives 0.45 and gets 300 and 600; 1080x1920 gives 0.5625 and gets 225 and
    // 450.
    const bool tall = ScreenAspect() < Aspect9By17;
    area->SetAnchoredPosition({area->AnchoredPosition().x, tall ? 300.0f : 225.0f});
    area->SetSizeWithCurrentAnchors(engine::RectTransform::Axis::Vertical, tall ? 600.0f : 450.0f);
}

}  // namespace Kivo::Runtime
