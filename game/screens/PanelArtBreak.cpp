#include "game/screens/PanelArtBreak.h"

#include <string>

#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/screens/ScreenSteps.h"
#include "game/stage/GameManager.h"
#include "game/stage/ThemeManager.h"

using Kivo::Runtime::DelayedActionExtensions;

void PanelArtBreak::Show() {
    KivoPanel::Show();
    // The base show takes touches only once its fade is done; the break must not let a tap
    // through to the screen under it meanwhile.
    if (engine::CanvasGroup* group = canvasGroup.Get()) {
        group->SetBlocksRaycasts(true);
    }
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetActiveNative(false);
    }
    StopCountdown();
    Checking = true;
    _time = CountFrom;
    if (engine::UiImage* fill = _imgFillAmount.Get()) {
        fill->SetFillAmount(0.0f);
        const engine::Ref<engine::UiImage> target(*fill);
        _tweenFill = engine::Tween::Value(0.0f, 1.0f, FillSeconds,
                                          [target](float value) {
                                              if (engine::UiImage* live = target.Get()) {
                                                  live->SetFillAmount(value);
                                              }
                                          })
                         .SetEase(engine::Ease::Linear)
                         .SetTarget(*fill);
    }
    FuncUpdateTime();
    const engine::Ref<PanelArtBreak> self(*this);
    _breakStep = DelayedActionExtensions::ActionWaitRealTime(*this, BreakSeconds, [self] {
        if (PanelArtBreak* live = self.Get()) {
            live->_breakStep.reset();
            live->BreakStep();
        }
    });
}

void PanelArtBreak::Hide(bool isDestroy) {
    // A show whose fade has not finished (game time held at 0 by an ad) would otherwise finish
    // after this hide and leave the panel up, taking every touch, for good.
    engine::Tween::Kill(*this);
    KivoPanel::Hide(isDestroy);
    Checking = false;
    if (ThemeManager* stage = GameManager::CurrentThemes.Get()) {
        stage->SetActiveNative(true);
    }
}

void PanelArtBreak::FuncUpdateTime() {
    _nextSecond.reset();
    if (engine::Text* label = _txtCountingDown.Get()) {
        label->SetText("AD BREAK IN ... " + std::to_string(_time));
    }
    _time -= 1;
    if (_time >= 0) {
        const engine::Ref<PanelArtBreak> self(*this);
        _nextSecond = DelayedActionExtensions::ActionWaitRealTime(*this, 1.0f, [self] {
            if (PanelArtBreak* live = self.Get()) {
                live->FuncUpdateTime();
            }
        });
    }
}

void PanelArtBreak::BreakStep() {
    InGameAudioRecorder& recorder = InGameAudioRecorder::Instance();
    // Only the pause made here is undone after the ad: a recording that a dialog had already
    // paused stays paused for that dialog.
    const bool pausedHere = recorder.IsRecording() && !recorder.IsPaused();
    recorder.PauseRecording();
    // Hidden already by someone else: a second hide would flash it up for its fade-out.
    if (Checking) {
        Hide(false);
    }
    ScreenSteps::AdStep(
        [pausedHere] {
            InGameAudioRecorder& live = InGameAudioRecorder::Instance();
            if (pausedHere || !live.IsRecording()) {
                // With nothing to resume this only warns, as the recorder does.
                live.ResumeRecording();
            }
        },
        "Ads Break", false);
}

void PanelArtBreak::StopCountdown() {
    _tweenFill.Kill();
    if (_nextSecond) {
        StopCoroutine(*_nextSecond);
        _nextSecond.reset();
    }
    if (_breakStep) {
        StopCoroutine(*_breakStep);
        _breakStep.reset();
    }
}
