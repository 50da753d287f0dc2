/*
 * Plays a looping press, drag and release gesture whose whole look follows from the time within
 * one cycle. Update advances and wraps that time, and Pose turns it into the hand's place, size
 * and opacity and the icon's beat, so a late frame only skips poses. OnEnable keeps the icon's own
 * scale for Pose to multiply and for OnDisable to put back.
 */
#include "game/screens/TutorialHand.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace Kivo::Runtime {

namespace {

// Phase ends within one gesture, in seconds.
constexpr float AppearEnd = 0.25f;
constexpr float PressEnd = 0.45f;
constexpr float DragEnd = 1.45f;
constexpr float ReleaseEnd = 1.65f;
constexpr float FadeEnd = 2.0f;
constexpr float PressedScale = 0.85f;

float Progress(float t, float start, float end) {
    // The clamp holds a phase at its end value outside its span. For the drag, t = 0.95 gives
    // (0.95 - 0.45) / 1.0 = 0.5, and t = 1.6 gives 1.
    return std::clamp((t - start) / (end - start), 0.0f, 1.0f);
}

float Smooth(float x) {
    return x * x * (3.0f - 2.0f * x);
}

}  // namespace

void TutorialHand::OnEnable() {
    if (engine::RectTransform* icon = pulse.Get()) {
        // Must be read before Pose, which overwrites the icon's scale.
        _pulseRest = icon->LocalScale();
    }
    _time = 0.0f;
    Pose(0.0f);
}

void TutorialHand::OnDisable() {
    if (engine::RectTransform* icon = pulse.Get()) {
        icon->SetLocalScale(_pulseRest);
    }
}

void TutorialHand::Update() {
    _time = std::fmod(_time + engine::Time::DeltaTime(), CycleSeconds);
    Pose(_time);
}

void TutorialHand::Pose(float t) {
    const float drag = Smooth(Progress(t, PressEnd, DragEnd));
    const engine::Vector2 tip = from + (to - from) * drag;
    float alpha = Progress(t, 0.0f, AppearEnd);
    // Past FadeEnd the clamp keeps alpha at 0, which makes the pause before the next cycle.
    if (t > ReleaseEnd) {
        alpha = 1.0f - Progress(t, ReleaseEnd, FadeEnd);
    }
    float scale = 1.0f;
    if (t < PressEnd) {
        scale = 1.0f - (1.0f - PressedScale) * Progress(t, AppearEnd, PressEnd);
    } else if (t < DragEnd) {
        scale = PressedScale;
    } else {
        scale = PressedScale + (1.0f - PressedScale) * Progress(t, DragEnd, ReleaseEnd);
    }
    if (auto* rect = engine::RectTransform::Of(GetGameObject())) {
        // The offset shrinks with the hand, so the fingertip stays on the point during the press.
        rect->SetAnchoredPosition(tip - tipOffset * scale);
        rect->SetLocalScale({scale, scale, 1.0f});
    }
    if (auto* image = GetGameObject().GetComponent<engine::UiImage>()) {
        image->SetColor(image->GetColor().WithAlpha(alpha));
    }
    if (engine::RectTransform* icon = pulse.Get()) {
        // Two whole cosine periods fit one cycle, so the beat is 0 at both ends and the wrap does
        // not jump.
        const float beat =
            0.5f - 0.5f * std::cos(4.0f * std::numbers::pi_v<float> * t / CycleSeconds);
        const float grow = 1.0f + PulseGrowth * beat;
        icon->SetLocalScale({_pulseRest.x * grow, _pulseRest.y * grow, _pulseRest.z});
    }
}

}  // namespace Kivo::Runtime
