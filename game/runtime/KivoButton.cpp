/*
 * Animates a button with an idle loop and, on a click, a movement out and back before onClick
 * fires. Start stores the resting position, rotation, scale and color before any tween runs,
 * because return legs aim at them and move legs are offset from them. A click pauses the loop and
 * plays the outward sequence; its completion calls StartReturn, whose completion calls
 * FinishClick. _isClick stays set through that chain and blocks further clicks unless
 * multipleClick is on.
 */
#include "game/runtime/KivoButton.h"

#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/tween/Tween.h"

namespace Kivo::Runtime {

namespace {

// The largest 32-bit count: the idle legs repeat for as long as anyone will watch.
constexpr int IdleRepeats = 2147483647;

std::size_t Index(TypeAnimation kind) {
    return static_cast<std::size_t>(kind);
}

// The kinds in the order their legs are inserted. A new kind needs an entry here and a case in
// both Leg and ReturnLeg; its enum value also indexes the status and info arrays.
constexpr std::array<TypeAnimation, TypeAnimationCount> Kinds{
    TypeAnimation::Move, TypeAnimation::Rotate, TypeAnimation::Scale, TypeAnimation::Color};

}  // namespace

KivoButton::KivoButton() {
    // Not yet attached, so any KivoButton found is another one.
    if (GetGameObject().GetComponent<KivoButton>() != nullptr) {
        throw std::logic_error("\"" + GetGameObject().GetName() +
                               "\" already has a KivoButton; configure that one instead of "
                               "adding a second");
    }
}

void KivoButton::Start() {
    // May stay empty on an object without an image; Plays then leaves the color animation out.
    _imgTarget = GetComponent<engine::UiImage>();
    if (engine::UiImage* image = _imgTarget.Get()) {
        _oldColor = image->GetColor();
    }
    engine::Transform& transform = GetTransform();
    _oldPosition = transform.LocalPosition().XY();
    _oldRotation = transform.LocalEulerAngles();
    _oldScale = transform.LocalScale();
    _isClick = false;
    StartIdleLoop();
}

void KivoButton::OnDestroy() {
    onClick.RemoveAllListeners();
    onDown.RemoveAllListeners();
    onUp.RemoveAllListeners();
}

// Builds the outward leg, which takes half of info.duration while ReturnLeg takes the other half:
// 0.3 s means 0.15 s out and 0.15 s back. The start delay is set on both legs.
engine::TweenHandle KivoButton::Leg(TypeAnimation kind, const TweenInfo& info, bool loop) {
    engine::Transform& transform = GetTransform();
    const float seconds = info.duration * 0.5f;
    engine::TweenHandle leg;
    switch (kind) {
        case TypeAnimation::Move:
            // The end value of a move is an offset: from a resting (100, 50), an end value of (0,
            // -10) leads to (100, 40). The other kinds take their end value as the target itself.
            leg = engine::Tween::LocalMove(
                transform,
                {_oldPosition.x + info.endValueV2.x, _oldPosition.y + info.endValueV2.y, 0.0f},
                seconds);
            break;
        case TypeAnimation::Rotate:
            leg = engine::Tween::LocalRotate(transform, info.endValueV3, seconds);
            break;
        case TypeAnimation::Scale:
            leg = engine::Tween::Scale(transform, {info.endValueV2.x, info.endValueV2.y, 0.0f},
                                       seconds);
            break;
        case TypeAnimation::Color:
            // The image is dereferenced unchecked, so callers must ask Plays first.
            leg = engine::Tween::ToProperty(*_imgTarget, &engine::UiImage::GetColor,
                                            &engine::UiImage::SetColor, info.endValueC, seconds);
            break;
    }
    leg.SetDelay(info.startDelay).SetEase(info.ease);
    if (loop) {
        // Only idle legs repeat. A click's legs have to end, because the completion of their
        // sequence starts the way back.
        leg.SetLoops(IdleRepeats, info.loopType);
    }
    return leg;
}

// Aims at the values stored in Start rather than at wherever the click began, so a click made in
// the middle of an idle movement still ends at rest.
engine::TweenHandle KivoButton::ReturnLeg(TypeAnimation kind, const TweenInfo& info) {
    engine::Transform& transform = GetTransform();
    const float seconds = info.duration * 0.5f;
    engine::TweenHandle leg;
    switch (kind) {
        case TypeAnimation::Move:
            leg = engine::Tween::LocalMove(transform, {_oldPosition.x, _oldPosition.y, 0.0f},
                                           seconds);
            break;
        case TypeAnimation::Rotate:
            leg = engine::Tween::LocalRotate(transform, _oldRotation, seconds);
            break;
        case TypeAnimation::Scale:
            leg = engine::Tween::Scale(transform, _oldScale, seconds);
            break;
        case TypeAnimation::Color:
            leg = engine::Tween::ToProperty(*_imgTarget, &engine::UiImage::GetColor,
                                            &engine::UiImage::SetColor, _oldColor, seconds);
            break;
    }
    return leg.SetDelay(info.startDelay).SetEase(info.ease);
}

bool KivoButton::Plays(TypeAnimation kind,
                       const std::array<bool, TypeAnimationCount>& status) const {
    return status[Index(kind)] && (kind != TypeAnimation::Color || _imgTarget);
}

void KivoButton::StartIdleLoop() {
    _sequenceLoop = engine::Tween::NewSequence();
    _sequenceLoop.SetTarget(*this);
    for (TypeAnimation kind : Kinds) {
        if (Plays(kind, loopButtonStatus)) {
            // Inserting each leg at time 0 makes them play side by side, not one after another.
            _sequenceLoop.Insert(0.0f, Leg(kind, loopButtonInfo[Index(kind)], true));
        }
    }
}

void KivoButton::OnPointerDown(engine::PointerEventData& eventData) {
    (void)eventData;
    _isPressing = true;
    onDown.Invoke();
}

void KivoButton::OnPointerUp(engine::PointerEventData& eventData) {
    (void)eventData;
    _isPressing = false;
    onUp.Invoke();
}

void KivoButton::OnPointerExit(engine::PointerEventData& eventData) {
    (void)eventData;
}

void KivoButton::OnPointerClick(engine::PointerEventData& eventData) {
    (void)eventData;
    if (!interactable || (!multipleClick && _isClick)) {
        return;
    }
    _isClick = true;
    // Paused rather than ended, so that FinishClick can resume it; otherwise the idle and click
    // legs would drive the same properties at once.
    if (_sequenceLoop.IsPlaying()) {
        _sequenceLoop.Pause();
    }
    _sequence = engine::Tween::NewSequence();
    _sequence.SetTarget(*this);
    for (TypeAnimation kind : Kinds) {
        if (Plays(kind, animatedButtonStatus)) {
            _sequence.Insert(0.0f, Leg(kind, animatedButtonInfo[Index(kind)], false));
        }
    }
    // The callback holds a Ref instead of `this`, so a completion that arrives after the button is
    // destroyed does nothing.
    const engine::Ref<KivoButton> self(*this);
    _sequence.OnComplete([self] {
        if (KivoButton* button = self.Get()) {
            button->StartReturn();
        }
    });
}

void KivoButton::StartReturn() {
    _sequence = engine::Tween::NewSequence();
    _sequence.SetTarget(*this);
    for (TypeAnimation kind : Kinds) {
        if (Plays(kind, animatedButtonStatus)) {
            _sequence.Insert(0.0f, ReturnLeg(kind, animatedButtonInfo[Index(kind)]));
        }
    }
    const engine::Ref<KivoButton> self(*this);
    _sequence.OnComplete([self] {
        if (KivoButton* button = self.Get()) {
            button->FinishClick();
        }
    });
}

void KivoButton::FinishClick() {
    // Cleared before the listeners run, so a listener finds the button ready for its next click.
    // They are called only after both animation halves, not at the moment of the click.
    _isClick = false;
    onClick.Invoke();
    if (_sequenceLoop.IsActive()) {
        _sequenceLoop.Play();
    }
}

}  // namespace Kivo::Runtime
