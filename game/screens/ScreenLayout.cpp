#include "game/screens/ScreenLayout.h"

#include "engine/core/GameObject.h"
#include "game/screens/AnchorTopButton.h"

namespace Kivo::Runtime {

namespace {
constexpr float ReferenceHalfHeight = 960.0f;
constexpr float NotchDrop = 85.0f;
}  // namespace

AnchorTopButton& PinToTopBar(engine::RectTransform& rect) {
    const engine::Vector2 fromCentre = rect.AnchoredPosition();
    const float fromTop = ReferenceHalfHeight - fromCentre.y;
    rect.SetAnchors({rect.AnchorMin().x, 1.0f}, {rect.AnchorMax().x, 1.0f});
    rect.SetAnchoredPosition({fromCentre.x, -fromTop});
    auto& fitter = rect.GetGameObject().AddComponent<AnchorTopButton>();
    // The fitter sets y to -(x_9_16 + (aspect - 9/16) * (x_9_21 - x_9_16) / (9/16 - 9/21)):
    // -fromTop at 9:16 and -(fromTop + NotchDrop) at 9:21.
    fitter.x_9_16 = fromTop;
    fitter.x_9_21 = fromTop - NotchDrop;
    return fitter;
}

}  // namespace Kivo::Runtime
