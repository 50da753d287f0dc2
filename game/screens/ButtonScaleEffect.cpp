/*
 * Starts one scale tween on press and another on release. Both handlers depend on the rect that
 * Awake stores and do nothing when it is empty.
 */
#include "game/screens/ButtonScaleEffect.h"

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/tween/Tween.h"

namespace Kivo::Runtime {

void ButtonScaleEffect::Awake() {
    // The cast gives null on an object with a plain transform.
    rectTransform = dynamic_cast<engine::RectTransform*>(&GetTransform());
    if (!rectTransform) {
        engine::Debug::LogError("ButtonScaleEffect: no RectTransform on \"" +
                                GetGameObject().GetName() + "\"");
    }
}

void ButtonScaleEffect::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    if (engine::RectTransform* rect = rectTransform.Get()) {
        engine::Tween::Scale(*rect, scaleDownFactor, duration).SetEase(engine::Ease::OutQuad);
    }
}

void ButtonScaleEffect::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    if (engine::RectTransform* rect = rectTransform.Get()) {
        // The target is 1, not the scale before the press, so an object authored at another scale
        // ends at 1.
        engine::Tween::Scale(*rect, 1.0f, duration).SetEase(engine::Ease::OutQuad);
    }
}

}  // namespace Kivo::Runtime
