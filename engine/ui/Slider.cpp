/*
 * Turns pointer places, normalized positions and direct values into one clamped number, shown
 * through the anchors of a fill and a handle. Changes go through Set, which corrects the input,
 * stores it, updates the visuals and then raises onValueChanged if asked to and the number
 * differs. Pointer input reaches it by way of SetFromPointer and SetNormalizedValue.
 */
#include "engine/ui/Slider.h"

#include <cmath>
#include <utility>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void Slider::SetRange(float minValue, float maxValue) {
    if (minValue > maxValue) {
        std::swap(minValue, maxValue);
    }
    _min = minValue;
    _max = maxValue;
    // Setting the current value again applies the new bounds: a value of 1 under a new range of
    // 2..5 becomes 2 and notifies.
    Set(_value, true);
}

void Slider::SetWholeNumbers(bool whole) {
    _wholeNumbers = whole;
    Set(_value, true);
}

void Slider::SetValue(float value) {
    Set(value, true);
}

void Slider::SetValueWithoutNotify(float value) {
    Set(value, false);
}

float Slider::NormalizedValue() const {
    return Mathf::InverseLerp(_min, _max, _value);
}

void Slider::SetNormalizedValue(float normalized) {
    Set(Mathf::Lerp(_min, _max, normalized), true);
}

void Slider::SetFillRect(RectTransform* rect) {
    _fillRect = Ref<RectTransform>(rect);
    UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
    _handleRect = Ref<RectTransform>(rect);
    UpdateVisuals();
}

void Slider::Set(float value, bool notify) {
    // NaN compares unequal even to itself, so it would count as a change on each call.
    if (std::isnan(value)) {
        value = _min;
    }
    value = Mathf::Clamp(value, _min, _max);
    if (_wholeNumbers) {
        value = std::round(value);
        // Rounding can leave the range: with a maximum of 2.6, the value 2.6 rounds to 3 and is
        // brought back to 2.
        value = Mathf::Clamp(value, std::ceil(_min), std::floor(_max));
    }
    const bool changed = value != _value;
    _value = value;
    // Runs even when the value is unchanged, because new bounds alone can move its normalized
    // place.
    UpdateVisuals();
    if (changed && notify) {
        onValueChanged.Invoke(_value);
    }
}

void Slider::UpdateVisuals() {
    const float t = NormalizedValue();
    if (RectTransform* fill = _fillRect.Get()) {
        fill->SetAnchorMax({t, fill->AnchorMax().y});
    }
    if (RectTransform* handle = _handleRect.Get()) {
        handle->SetAnchors({t, handle->AnchorMin().y}, {t, handle->AnchorMax().y});
    }
}

void Slider::SetFromPointer(const PointerEventData& eventData) {
    const auto* rect = dynamic_cast<const RectTransform*>(&GetTransform());
    if (rect == nullptr) {
        return;
    }
    const Canvas* canvas = rect->RootCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    const Vector3 local = rect->CanvasMatrix().Inverse().MultiplyPoint(
        {eventData.position.x / scale, eventData.position.y / scale, 0.0f});
    const Rect area = rect->GetRect();
    if (area.width <= 0.0f) {
        return;
    }
    // With an area starting at -100 and 200 wide, a local x of 50 gives 0.75.
    SetNormalizedValue(Mathf::Clamp01((local.x - area.x) / area.width));
}

void Slider::OnPointerDown(PointerEventData& eventData) {
    if (IsInteractable()) {
        SetFromPointer(eventData);
    }
}

void Slider::OnDrag(PointerEventData& eventData) {
    if (IsInteractable()) {
        SetFromPointer(eventData);
    }
}

}  // namespace engine
