#include "game/engagement/ButtonScale.h"

#include <cmath>

#include "engine/tween/Tween.h"

namespace KV::Rate {

void ButtonScale::Awake() {
    if (!_tfTarget) {
        _tfTarget = GetTransform();
    }
    _tfTarget->SetLocalScale({_scaleValue.x, _scaleValue.x, _scaleValue.x});
}

void ButtonScale::OnDestroy() {
    _tween.Kill();
}

void ButtonScale::OnPointerDown(engine::PointerEventData& /*eventData*/) {
    _isDown = true;
    ScaleUp();
}

void ButtonScale::OnPointerUp(engine::PointerEventData& /*eventData*/) {
    _isDown = false;
    ScaleDown();
}

void ButtonScale::OnPointerEnter(engine::PointerEventData& /*eventData*/) {
    if (_isDown) {
        ScaleUp();
    }
}

void ButtonScale::OnPointerExit(engine::PointerEventData& /*eventData*/) {
    if (_isDown) {
        ScaleDown();
    }
}

void ButtonScale::OnPointerClick(engine::PointerEventData& /*eventData*/) {}

void ButtonScale::ScaleUp() {
    ScaleTo(_scaleValue.y);
}

void ButtonScale::ScaleDown() {
    ScaleTo(_scaleValue.x);
}

void ButtonScale::ScaleTo(float scale) {
    _tween.Kill();
    engine::Transform* target = _tfTarget.Get();
    if (target == nullptr) {
        return;
    }
    // The time left is the distance left at the set speed, so a press cut short reverses
    // from where it is.
    const float seconds = std::abs((scale - target->LocalScale().x) / _scaleSpeed);
    _tween = engine::Tween::Scale(*target, scale, seconds).SetRealTime().SetTarget(*target);
}

}  // namespace KV::Rate
