/*
 * Hands Tween a getter and a setter for one UI property, so every step of these tweens goes
 * through the same setter that a direct call would use. Whole properties pass member functions; a
 * single axis and the shake need lambdas, because they read or write only part of a position.
 * DOScale goes to Tween's own Scale instead.
 */
#include "engine/ui/UiTweens.h"

#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace engine {

TweenHandle DOAnchorPos(RectTransform& rect, Vector2 endValue, float duration) {
    return Tween::ToProperty(rect, &RectTransform::AnchoredPosition,
                             &RectTransform::SetAnchoredPosition, endValue, duration);
}

TweenHandle DOAnchorPosX(RectTransform& rect, float endValue, float duration) {
    return Tween::ToProperty(
        rect, [](RectTransform& r) { return r.AnchoredPosition().x; },
        [](RectTransform& r, float x) {
            // The other axis is read again at each step and not captured at the start, so
            // DOAnchorPosX and DOAnchorPosY can run together on one rect: if y has moved from 0 to
            // 40 meanwhile, this writes {x, 40}.
            r.SetAnchoredPosition({x, r.AnchoredPosition().y});
        },
        endValue, duration);
}

TweenHandle DOAnchorPosY(RectTransform& rect, float endValue, float duration) {
    return Tween::ToProperty(
        rect, [](RectTransform& r) { return r.AnchoredPosition().y; },
        [](RectTransform& r, float y) {
            r.SetAnchoredPosition({r.AnchoredPosition().x, y});
        },
        endValue, duration);
}

TweenHandle DOSizeDelta(RectTransform& rect, Vector2 endValue, float duration) {
    return Tween::ToProperty(rect, &RectTransform::SizeDelta, &RectTransform::SetSizeDelta,
                             endValue, duration);
}

TweenHandle DOScale(Transform& transform, Vector3 endValue, float duration) {
    return Tween::Scale(transform, endValue, duration);
}

TweenHandle DOScale(Transform& transform, float uniformEndValue, float duration) {
    return Tween::Scale(transform, uniformEndValue, duration);
}

TweenHandle DOFade(CanvasGroup& group, float endAlpha, float duration) {
    return Tween::ToProperty(group, &CanvasGroup::Alpha, &CanvasGroup::SetAlpha, endAlpha,
                             duration);
}

// Writes through SetColor just as DOColor does, so running both on one graphic makes them compete
// for its alpha.
TweenHandle DOFade(Graphic& graphic, float endAlpha, float duration) {
    return Tween::ToAlpha(graphic, &Graphic::GetColor, &Graphic::SetColor, endAlpha, duration);
}

TweenHandle DOColor(Graphic& graphic, Color endValue, float duration) {
    return Tween::ToProperty(graphic, &Graphic::GetColor, &Graphic::SetColor, endValue, duration);
}

// SetFillAmount clamps to 0..1, so steps beyond 1 toward an end value of 1.5 are all stored as 1.
TweenHandle DOFillAmount(UiImage& image, float endValue, float duration) {
    return Tween::ToProperty(image, &UiImage::FillAmount, &UiImage::SetFillAmount, endValue,
                             duration);
}

TweenHandle DOShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength, int vibrato,
                             float randomness, bool snapping, bool fadeOut) {
    // The lambdas outlive this call, so they hold a Ref and look the rect up each time; once it is
    // gone, the read gives zero and the write does nothing.
    Ref<RectTransform> ref(rect);
    auto read = [ref]() -> Vector3 {
        RectTransform* live = ref.Get();
        return live != nullptr ? Vector3(live->AnchoredPosition()) : Vector3{};
    };
    auto write = [ref](Vector3 value) {
        if (RectTransform* live = ref.Get()) {
            live->SetAnchoredPosition(value.XY());
        }
    };
    // Shake sees only the two lambdas, so the rect has to be named as the target separately.
    return Tween::Shake(std::move(read), std::move(write), duration, {strength.x, strength.y, 0.0f},
                        vibrato, randomness, snapping, fadeOut)
        .SetTarget(rect);
}

TweenHandle DOShakeAnchorPos(RectTransform& rect, float duration, float strength, int vibrato,
                             float randomness, bool snapping, bool fadeOut) {
    return DOShakeAnchorPos(rect, duration, Vector2{strength, strength}, vibrato, randomness,
                            snapping, fadeOut);
}

}  // namespace engine
