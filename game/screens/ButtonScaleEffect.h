#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// Touch feedback: the object shrinks to scaleDownFactor while pressed and grows back to 1 on
// release, each over `duration` seconds of game time with an out-quad ease. Main thread only.
class ButtonScaleEffect : public engine::Component,
                          public engine::IPointerDownHandler,
                          public engine::IPointerUpHandler {
  public:
    // Its own rect, taken when the component is created.
    engine::Ref<engine::RectTransform> rectTransform;
    float scaleDownFactor = 0.8f;
    float duration = 0.25f;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
};

}  // namespace Kivo::Runtime
