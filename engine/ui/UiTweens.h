#pragma once

#include "engine/core/Math.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

class CanvasGroup;
class Graphic;
class RectTransform;
class Transform;
class UiImage;

// One-line tweens of UI properties, built on Tween::ToProperty: each is bound to its target and
// dies silently with it, uses the default ease and runs on game time unless told otherwise
// through the returned handle. Positions and sizes in canvas units, durations in seconds.
// Main thread only.

TweenHandle DOAnchorPos(RectTransform& rect, Vector2 endValue, float duration);
TweenHandle DOAnchorPosX(RectTransform& rect, float endValue, float duration);
TweenHandle DOAnchorPosY(RectTransform& rect, float endValue, float duration);
TweenHandle DOSizeDelta(RectTransform& rect, Vector2 endValue, float duration);
TweenHandle DOScale(Transform& transform, Vector3 endValue, float duration);
TweenHandle DOScale(Transform& transform, float uniformEndValue, float duration);
// Alpha of a canvas group, or of a graphic's colour (an image, a text).
TweenHandle DOFade(CanvasGroup& group, float endAlpha, float duration);
TweenHandle DOFade(Graphic& graphic, float endAlpha, float duration);
TweenHandle DOColor(Graphic& graphic, Color endValue, float duration);
TweenHandle DOFillAmount(UiImage& image, float endValue, float duration);
// Shakes the anchored position around where it is when the shake starts and puts it back at
// the end. strength: largest offset per axis; vibrato: direction changes per second;
// randomness: 0..180 degrees of spread; fadeOut: offsets shrink toward the end.
TweenHandle DOShakeAnchorPos(RectTransform& rect, float duration, Vector2 strength,
                             int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);
TweenHandle DOShakeAnchorPos(RectTransform& rect, float duration, float strength = 100.0f,
                             int vibrato = 10, float randomness = 90.0f, bool snapping = false,
                             bool fadeOut = true);

}  // namespace engine
