#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/PointerHandlers.h"

namespace KV::Rate {

// Press effect of the rating popup's buttons: the target grows to the pressed scale while the
// pointer holds it and shrinks back on release, at _scaleSpeed scale units per second of real
// time (a full press takes 0.1 s with the defaults). Main thread only.
class ButtonScale : public engine::Component,
                    public engine::IPointerDownHandler,
                    public engine::IPointerUpHandler,
                    public engine::IPointerEnterHandler,
                    public engine::IPointerExitHandler,
                    public engine::IPointerClickHandler {
  public:
    // Authored. The object to scale; its own transform when not set.
    engine::Ref<engine::Transform> _tfTarget;
    // x: rest scale, y: pressed scale.
    engine::Vector2 _scaleValue{1.0f, 1.1f};
    float _scaleSpeed = 1.0f;
    bool _playSound = true;

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;

    void ScaleUp();
    void ScaleDown();
    [[nodiscard]] bool IsDown() const { return _isDown; }

  protected:
    void Awake() override;
    void OnDestroy() override;

  private:
    void ScaleTo(float scale);

    bool _isDown = false;
    engine::TweenHandle _tween;
};

}  // namespace KV::Rate
