#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A value between minValue and maxValue, always clamped to that range (rounded when
// wholeNumbers). Pressing or dragging on it sets the value from the pointer's place along its
// own rectangle, left (min) to right (max). When set, fillRect's right anchor and handleRect's
// anchors follow the value. onValueChanged runs when the value changes. Main thread only.
class Slider : public Selectable, public IPointerDownHandler, public IDragHandler {
  public:
    Event<float> onValueChanged;

    [[nodiscard]] float MinValue() const { return _min; }
    [[nodiscard]] float MaxValue() const { return _max; }
    // Swaps the bounds when min > max; re-clamps the value.
    void SetRange(float minValue, float maxValue);
    [[nodiscard]] bool WholeNumbers() const { return _wholeNumbers; }
    void SetWholeNumbers(bool whole);
    [[nodiscard]] float Value() const { return _value; }
    void SetValue(float value);
    void SetValueWithoutNotify(float value);
    // 0 at min, 1 at max.
    [[nodiscard]] float NormalizedValue() const;
    void SetNormalizedValue(float normalized);

    void SetFillRect(RectTransform* rect);
    void SetHandleRect(RectTransform* rect);

    void OnPointerDown(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;

  private:
    void Set(float value, bool notify);
    void SetFromPointer(const PointerEventData& eventData);
    void UpdateVisuals();

    float _min = 0.0f;
    float _max = 1.0f;
    float _value = 0.0f;
    bool _wholeNumbers = false;
    Ref<RectTransform> _fillRect;
    Ref<RectTransform> _handleRect;
};

}  // namespace engine
