#pragma once

#include <optional>

#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoPanel.h"

// The ad break: "AD BREAK IN ... 3", 2, 1, 0 a second apart on real time, then, 3.5 s of real
// time after the show, the panel hides and asks the ad controller for the "Ads Break"
// interstitial. A running recording is paused just before that ad step and resumed when it is
// over, so the ad's silence never lands in the beat. The countdown runs on real time so it also
// ends while a full-screen ad holds game time at 0; the fill runs on game time. It takes every
// touch from the moment it is shown until it hides. Main thread only.
class PanelArtBreak : public Kivo::Runtime::KivoPanel {
  public:
    static constexpr int CountFrom = 3;
    // Seconds of real time from the show to the ad step.
    static constexpr float BreakSeconds = 3.5f;
    // Seconds of game time the fill takes from 0 to 1.
    static constexpr float FillSeconds = 3.0f;

    // Authored on the panel's layout.
    engine::Ref<engine::UiImage> _imgFillAmount;
    engine::Ref<engine::Text> _txtCountingDown;

    // True from Show() until Hide().
    bool Checking = false;

    using KivoPanel::Show;
    // Restarts the count at 3 (a second show does not run a second countdown beside the first).
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // Writes the label for the seconds left and schedules the next second.
    void FuncUpdateTime();

    [[nodiscard]] int SecondsLeft() const { return _time; }

  private:
    void BreakStep();
    void StopCountdown();

    int _time = CountFrom;
    engine::TweenHandle _tweenFill;
    std::optional<engine::RoutineHandle> _nextSecond;
    std::optional<engine::RoutineHandle> _breakStep;
};
