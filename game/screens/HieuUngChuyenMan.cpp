/*
 * Plays an element's entrance and exit as a slide, a scale or both, as isMoving and isScale
 * select. Show snaps the element to its starting state and animates to the final one; Hide
 * animates back from the state it finds. Each selected effect gets its own sequence from
 * NewRealTimeSequence, and the two run side by side. Fading belongs to the slide in Show; Hide
 * leaves alpha alone.
 */
#include "game/screens/HieuUngChuyenMan.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

namespace {

engine::TweenHandle MoveTo(engine::RectTransform& rect, engine::Vector2 end, float seconds) {
    return engine::Tween::ToProperty(rect, &engine::RectTransform::AnchoredPosition,
                                     &engine::RectTransform::SetAnchoredPosition, end, seconds);
}

// Real time keeps a transition running while game time is slowed or stopped.
engine::Sequence NewRealTimeSequence(engine::Component& owner, std::function<void()> onComplete) {
    engine::Sequence sequence = engine::Tween::NewSequence();
    sequence.SetRealTime().SetTarget(owner);
    if (onComplete) {
        sequence.OnComplete(std::move(onComplete));
    }
    return sequence;
}

engine::RectTransform* ElementRect(engine::Component& owner) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&owner.GetTransform());
    if (rect == nullptr) {
        engine::Debug::LogError("HieuUngChuyenMan on \"" + owner.GetGameObject().GetName() +
                                "\" needs a RectTransform to slide; the slide is skipped");
    }
    return rect;
}

}  // namespace

// Each selected effect gets its own copy of onComplete, called when that effect's sequence ends.
void HieuUngChuyenMan::Show(std::function<void()> onComplete) {
    const float t = TimeToPerformEffects;
    const float p = PercentTimeForNhun;
    if (isMoving) {
        if (engine::RectTransform* rect = ElementRect(*this)) {
            // Set before the tween is built, so the slide starts off screen wherever the element
            // was.
            rect->SetAnchoredPosition(offScreenPosition);
            engine::Sequence move = NewRealTimeSequence(*this, onComplete);
            if (IsNhun) {
                // The first leg runs to a scaled target and the second settles. With
                // onScreenPosition (0, -200), ParameterNhun 1.1, t 0.5 and p 0.7, it reaches (0,
                // -220) after 0.35 s and (0, -200) after another 0.15 s. A target of (0, 0) scales
                // to itself, so nothing overshoots.
                move.Append(MoveTo(*rect, onScreenPosition * ParameterNhun, t * p));
                move.Append(MoveTo(*rect, onScreenPosition, t * (1.0f - p)));
                if (engine::UiImage* image = isFaded ? targetImage.Get() : nullptr) {
                    // Fades in with the second leg; the text stays as it is.
                    image->SetColor(image->GetColor().WithAlpha(0.0f));
                    // Joined to the second leg but lasting the full t, so the sequence ends at t *
                    // p + t: 0.85 s for t 0.5 and p 0.7, while the slide is over at 0.5 s.
                    move.Join(engine::Tween::ToAlpha(*image, &engine::UiImage::GetColor,
                                                     &engine::UiImage::SetColor, 1.0f, t)
                                  .SetEase(engine::Ease::Linear));
                }
            } else {
                move.Append(MoveTo(*rect, onScreenPosition, t));
                if (isFaded) {
                    if (engine::UiImage* image = targetImage.Get()) {
                        image->SetColor(image->GetColor().WithAlpha(0.0f));
                        // Joined to the only leg and equally long, so slide and fade end together.
                        move.Join(engine::Tween::ToAlpha(*image, &engine::UiImage::GetColor,
                                                         &engine::UiImage::SetColor, 1.0f, t)
                                      .SetEase(engine::Ease::Linear));
                    }
                    if (_txtColor) {
                        // The text fades in a coroutine outside the sequence, so onComplete does
                        // not wait for it.
                        StartCoroutine(FadeInText(t));
                    }
                }
            }
        }
    }
    if (isScale) {
        const float ts = TimeToPerformEffectsScale;
        const float q = PercentTimeForScale;
        engine::Transform& transform = GetTransform();
        transform.SetLocalScale(StartScale);
        engine::Sequence scale = NewRealTimeSequence(*this, onComplete);
        // With EndScale 1, ParameterScale 1.2, ts 0.4 and q 0.75, it grows to 1.2 in 0.3 s and
        // settles at 1 in 0.1 s.
        scale.Append(engine::Tween::Scale(transform, EndScale * ParameterScale, ts * q));
        scale.Append(engine::Tween::Scale(transform, EndScale, ts * (1.0f - q)));
    }
}

void HieuUngChuyenMan::Hide(std::function<void()> onComplete) {
    const float t = TimeToPerformEffects;
    const float p = PercentTimeForNhun;
    if (isMoving) {
        if (engine::RectTransform* rect = ElementRect(*this)) {
            engine::Sequence move = NewRealTimeSequence(*this, onComplete);
            if (IsNhun) {
                // Show's legs in reverse, with the time shares swapped to match: for t 0.5 and p
                // 0.7, 0.15 s to the overshoot point, then 0.35 s off screen.
                move.Append(MoveTo(*rect, onScreenPosition * ParameterNhun, t * (1.0f - p)));
                move.Append(MoveTo(*rect, offScreenPosition, t * p));
            } else {
                move.Append(MoveTo(*rect, offScreenPosition, t));
            }
        }
    }
    if (isScale) {
        const float ts = TimeToPerformEffectsScale;
        const float q = PercentTimeForScale;
        engine::Transform& transform = GetTransform();
        engine::Sequence scale = NewRealTimeSequence(*this, onComplete);
        // Mirrors Show in the same way: the short share swells the element, the long one takes it
        // to StartScale, where Show begins.
        scale.Append(engine::Tween::Scale(transform, EndScale * ParameterScale, ts * (1.0f - q)));
        scale.Append(engine::Tween::Scale(transform, StartScale, ts * q));
    }
}

engine::Routine HieuUngChuyenMan::FadeInText(float duration) {
    // The copy lives in the coroutine's frame across the waits, and setAlpha looks the text up at
    // each step, so a text that goes away mid-fade is skipped.
    const engine::Ref<engine::Text> text = _txtColor;
    auto setAlpha = [&text](float alpha) {
        if (engine::Text* live = text.Get()) {
            live->SetColor(live->GetColor().WithAlpha(alpha));
        }
    };
    setAlpha(0.0f);
    float elapsed = 0.0f;
    // A duration of zero or less skips the loop, and with it the division, and goes straight to
    // full alpha.
    while (elapsed < duration) {
        co_await engine::NextFrame{};
        elapsed += engine::Time::DeltaTime();
        // The last frame usually passes the end, as 0.51 of 0.5 s does, so the ratio is clamped to
        // 1.
        setAlpha(engine::Mathf::Clamp01(elapsed / duration));
    }
    setAlpha(1.0f);
}

}  // namespace Kivo::Runtime
