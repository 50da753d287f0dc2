#pragma once

#include <array>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/TweenInfo.h"
#include "game/runtime/TypeAnimation.h"
#include "game/runtime/UIButtonEvent.h"

namespace Kivo::Runtime {

// A button that moves, turns, grows or changes colour when tapped and may wobble in an idle
// loop. A tap plays the press legs out to the end values and the return legs back to the rest
// values, and only then fires onClick, so a handler never runs while the button is in motion.
// A leg lasts its startDelay plus half its duration (seconds of game time). Pointer down and up
// are reported at once. At most one per object (adding a second throws std::logic_error).
// Main thread only.
class KivoButton : public engine::Component,
                   public engine::IPointerDownHandler,
                   public engine::IPointerUpHandler,
                   public engine::IPointerClickHandler,
                   public engine::IPointerExitHandler {
  public:
    KivoButton();

    // Authored settings. When interactable is false taps are ignored; with multipleClick a tap
    // during a running press starts another one. Arrays are indexed by TypeAnimation.
    bool interactable = true;
    bool multipleClick = false;
    std::array<bool, TypeAnimationCount> animatedButtonStatus{};
    std::array<TweenInfo, TypeAnimationCount> animatedButtonInfo{};
    std::array<bool, TypeAnimationCount> loopButtonStatus{};
    std::array<TweenInfo, TypeAnimationCount> loopButtonInfo{};

    // Click (after the return animation), pointer down, pointer up.
    UIButtonEvent onClick;
    UIButtonEvent onDown;
    UIButtonEvent onUp;

    // A pointer is down on the button.
    [[nodiscard]] bool IsPressing() const { return _isPressing; }

    void OnPointerDown(engine::PointerEventData& eventData) override;
    void OnPointerUp(engine::PointerEventData& eventData) override;
    void OnPointerClick(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // One leg of kind `kind` toward its end value; loops forever-ish in the idle loop.
    [[nodiscard]] engine::TweenHandle Leg(TypeAnimation kind, const TweenInfo& info, bool loop);
    // The leg of `kind` back to its rest value.
    [[nodiscard]] engine::TweenHandle ReturnLeg(TypeAnimation kind, const TweenInfo& info);
    // Whether `kind` plays where `status` switches it on; a colour leg needs an image to tint.
    [[nodiscard]] bool Plays(TypeAnimation kind,
                             const std::array<bool, TypeAnimationCount>& status) const;
    void StartIdleLoop();
    void StartReturn();
    void FinishClick();

    bool _isPressing = false;
    engine::Ref<engine::UiImage> _imgTarget;
    engine::Vector2 _oldPosition;
    engine::Vector3 _oldRotation;
    engine::Vector3 _oldScale = engine::Vector3::One();
    engine::Color _oldColor = engine::Color::White();
    engine::Sequence _sequence;
    engine::Sequence _sequenceLoop;
    bool _isClick = false;
};

}  // namespace Kivo::Runtime
