/*
 * Drives the record button: one tap starts a recording, a later one stops it, and the elapsed time
 * decides which dialog follows. A starting tap passes through the ad, if there is an ads manager,
 * to BeginRecording, whose delayed step opens the capture and starts the Timer coroutine. Timer
 * adds up the frame times, draws the progress and closes the recording at the cap. _aptectRecord
 * says whether a tap starts or stops, while isOnRecord follows the button's look, and the two
 * change at different moments. Delayed starts and resumes share _pending, so a new one replaces
 * the one before.
 */
#include "game/recording/MixSoundManager.h"

#include <cmath>
#include <cstdio>

#include "engine/core/FindObjects.h"
#include "engine/platform/Application.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/UserData.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/RecordingKeys.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/stage/SoundManager.h"
#include "game/stage/SoundSlotTheme.h"

using Kivo::Runtime::DelayedActionExtensions;

// Picks the widget for the play mode at the moment of the call, so callers ask again at each use
// rather than keep the result. A mode without a case gives null, which callers have to check for.
template <class T>
T* MixSoundManager::ForMode(const engine::Ref<T>& normal, const engine::Ref<T>& dj) const {
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            return normal.Get();
        case ModePlay::Dj:
            return dj.Get();
    }
    return nullptr;
}

void MixSoundManager::Awake() {
    // The stage sits below recording: a slot that takes a sound reaches the record control
    // through this hook.
    SoundSlotTheme::RecordAvailable = [](bool value) {
        MixSoundManager::Instance().AptectRecord(value);
    };
}

void MixSoundManager::Start() {
    const int height = engine::Screen::Height();
    // Tall screens, at least twice as high as wide, get the normal mode's time area moved: 1080 x
    // 2340 gives 0.46 and moves it, 1080 x 1920 gives 0.56 and does not. The height test keeps the
    // division from a zero divisor.
    if (height > 0 &&
        static_cast<float>(engine::Screen::Width()) / static_cast<float>(height) <= 0.5f) {
        if (engine::GameObject* area = _areaDisplayTime.Get()) {
            if (auto* rect = dynamic_cast<engine::RectTransform*>(&area->GetTransform())) {
                rect->SetAnchoredPosition({0.0f, -400.0f});
            }
        }
    }
    // A second listener on the same button would flip the look twice for one tap and run the start
    // or stop path twice.
    if (_wired) {
        return;
    }
    _wired = true;
    const engine::Ref<MixSoundManager> self(*this);
    for (engine::Button* button : {_btnRecord.Get(), _btnRecordModeDj.Get()}) {
        if (button != nullptr) {
            button->onClick.AddListener([self] {
                if (self) {
                    self->OnClickRecordButton();
                }
            });
        }
    }
}

// Flips the look and nothing else; no capture starts or stops here. As a toggle it depends on the
// current state, so callers must call it once per change.
void MixSoundManager::OnClickBtnRecord() {
    isOnRecord = !isOnRecord;
    if (engine::GameObject* standby = ForMode(standbyState, standbyStateDj)) {
        standby->SetActive(!isOnRecord);
    }
    if (engine::GameObject* onRecord = ForMode(onRecordState, onRecordStateDj)) {
        onRecord->SetActive(isOnRecord);
    }
    engine::GameObject* zoom = ForMode(zoomObj, zoomObjDj);
    if (zoom == nullptr) {
        return;
    }
    if (isOnRecord) {
        const engine::Ref<MixSoundManager> self(*this);
        engine::Tween::Scale(zoom->GetTransform(), 0.5f, 0.5f)
            .SetEase(engine::Ease::Linear)
            .OnStart([self] {
                if (self) {
                    self->SetFillLoop(0.0f);
                }
            });
    } else {
        // The tween goes first, or a shrink still running could overwrite the restored scale.
        engine::Tween::Kill(zoom->GetTransform());
        zoom->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

// Enables or disables the current mode's button. Despite the similar name it leaves _aptectRecord,
// the start-or-stop choice, alone.
void MixSoundManager::AptectRecord(bool value) {
    if (engine::Button* button = ForMode(_btnRecord, _btnRecordModeDj)) {
        button->SetEnabled(value);
    }
}

// Sets the idle look outright instead of toggling, so the result is the same whatever the button
// showed before.
void MixSoundManager::SetDefaultBtnRecordOnShowGamePanel() {
    isOnRecord = false;
    if (engine::GameObject* standby = ForMode(standbyState, standbyStateDj)) {
        standby->SetActive(true);
    }
    if (engine::GameObject* onRecord = ForMode(onRecordState, onRecordStateDj)) {
        onRecord->SetActive(false);
    }
    if (engine::GameObject* zoom = ForMode(zoomObj, zoomObjDj)) {
        engine::Tween::Kill(zoom->GetTransform());
        zoom->GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
    }
}

void MixSoundManager::OnClickRecordButton() {
    // The look changes before the outcome is known; a start that fails later is undone by
    // BackToIdleAfterFailedStart.
    OnClickBtnRecord();
    AptectRecord(false);
    // The button of the mode at the tap comes back, even if the mode changes
    // meanwhile.
    const engine::Ref<engine::Button> button(ForMode(_btnRecord, _btnRecordModeDj));
    DelayedActionExtensions::ActionWaitRealTime(*this, ButtonGuardSeconds, [button] {
        if (button) {
            button->SetEnabled(true);
        }
    });
    AnalyticsManager* analytics = AnalyticsManager::instance.Get();
    if (analytics != nullptr) {
        analytics->LogClickBtnRecord();
    }

    // Idle, so this tap starts a recording. The flag stays true until the capture has really
    // opened in BeginRecording's delayed step.
    if (_aptectRecord) {
        const engine::Ref<MixSoundManager> self(*this);
        auto actionDone = [self] {
            if (self) {
                self->BeginRecording();
            }
        };
        if (AdsManager* ads = AdsManager::instance.Get()) {
            ads->ShowAdUnit(actionDone, "record", nullptr, true, false);
        } else {
            actionDone();
        }
        return;
    }
    InGameAudioRecorder& recorder = InGameAudioRecorder::Instance();
    // Too short to keep: the recording is paused, not closed, so that MessageToShot can resume it.
    // _elapsedTime leaves out paused time, so several short stretches add up towards the minimum.
    if (_elapsedTime < MinimumSeconds) {
        if (analytics != nullptr) {
            analytics->LogClickBtnRecordLeff24s();
        }
        RunOfPauseFxBtnRecord(false);
        if (engine::GameObject* dialog = MessageToShot.Get()) {
            dialog->SetActive(true);
        }
        StopUpdateTimeCouting();
    } else {
        if (analytics != nullptr) {
            analytics->LogClickBtnRecordEnough24s();
        }
        RunOfPauseFxBtnRecord(false);
        // Clearing the flag lets Timer leave its loop at its next check. The capture is then
        // closed for saving before the dialog shows, so the dialog finds a recording ready to be
        // saved or discarded.
        _aptectCountingDown = false;
        ShowTimeArea(false);
        recorder.StopRecording(false, true);
        if (engine::GameObject* dialog = MessageRecord.Get()) {
            dialog->SetActive(true);
        }
    }
    SoundManager::Instance().PlaySFXButtonUI();
}

void MixSoundManager::BeginRecording() {
    SoundManager::Instance().PlaySFXButtonUI();
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 1);
    // A start or resume still waiting out its delay is dropped, so two delayed steps never run for
    // one recording.
    CancelPending();
    const engine::Ref<MixSoundManager> self(*this);
    _pending = DelayedActionExtensions::ActionWaitRealTime(*this, StartDelaySeconds, [self] {
        MixSoundManager* manager = self.Get();
        if (manager == nullptr) {
            return;
        }
        // This step is the pending one, so the handle is cleared first; a later CancelPending must
        // not stop a routine that has already done its work.
        manager->_pending.reset();
        // Before the timer, so a capture that cannot start is never timed.
        if (RecordingOutcome started = InGameAudioRecorder::Instance().StartRecording(); !started) {
            manager->BackToIdleAfterFailedStart(*started.error);
            return;
        }
        manager->_elapsedTime = 0.0f;
        manager->_aptectCountingDown = true;
        manager->ShowTimeArea(true);
        // Abandoning a too-short recording leaves this flag true, and without the reset the new
        // Timer would idle and never count.
        manager->_isPauseCoutingTime = false;
        manager->StartTimer();
        manager->_aptectRecord = false;
        manager->RunOfPauseFxBtnRecord(true);
    });
}

void MixSoundManager::StartTimer() {
    // One timer at a time: an old one that has not yet seen its end would count
    // twice.
    if (_timer) {
        StopCoroutine(*_timer);
    }
    _timer = StartCoroutine(Timer());
}

// Advances once per frame. While paused it stays alive and only yields, so a resume needs no new
// coroutine.
engine::Routine MixSoundManager::Timer() {
    while (_aptectCountingDown) {
        if (_isPauseCoutingTime || engine::Time::FrameCount() == _frameBackFromBackground) {
            co_await engine::NextFrame{};
            continue;
        }
        _elapsedTime += engine::Time::DeltaTime();
        SetFillLoop(_elapsedTime / _totalTime);
        // The cap ends the recording without a tap, so this branch does the stopping tap's work
        // and also makes the next tap a start.
        if (_elapsedTime > CapSeconds) {
            if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
                analytics->LogClickBtnRecordFull2Minutes();
            }
            RunOfPauseFxBtnRecord(false);
            _aptectRecord = true;
            engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
            _aptectCountingDown = false;
            ShowTimeArea(false);
            InGameAudioRecorder::Instance().StopRecording(false, true);
            if (engine::GameObject* dialog = MessageRecord.Get()) {
                dialog->SetActive(true);
            }
            break;
        }
        SetTimeText(FormatTime(_elapsedTime) + "/" + FormatTime(_totalTime));
        co_await engine::NextFrame{};
    }
    // The loop also ends when a tap or a discard clears the flag. Below the total time the look is
    // left alone, as a stopping tap has already flipped it; a full run had no such tap, so it is
    // flipped here.
    if (_elapsedTime >= _totalTime) {
        OnClickBtnRecord();
        SetFillLoop(1.0f);
        SetTimeText(FormatTime(_totalTime) + "/" + FormatTime(_totalTime));
    }
    _timer.reset();
}

void MixSoundManager::StopUpdateTimeCouting() {
    _isPauseCoutingTime = true;
    InGameAudioRecorder::Instance().PauseRecording();
}

// The pulse returns at once, but counting and capture wait for the delay and then restart in the
// same step, so the shown time keeps matching what is recorded.
void MixSoundManager::ResumeUpdateTimeCouting() {
    RunOfPauseFxBtnRecord(true);
    CancelPending();
    const engine::Ref<MixSoundManager> self(*this);
    _pending = DelayedActionExtensions::ActionWaitRealTime(*this, StartDelaySeconds, [self] {
        if (MixSoundManager* manager = self.Get()) {
            manager->_pending.reset();
            manager->_isPauseCoutingTime = false;
            InGameAudioRecorder::Instance().ResumeRecording();
        }
    });
}

void MixSoundManager::RunOfPauseFxBtnRecord(bool value) {
    engine::GameObject* fx = _fxButtonRecord.Get();
    if (fx == nullptr) {
        return;
    }
    engine::Transform& transform = fx->GetTransform();
    if (value) {
        // A second pulse beside a running one would be left behind by the next
        // switch-off.
        a.Kill();
        // Each cycle grows from 0.8 to 1.15 in half a second, then jumps back to 0.8.
        transform.SetLocalScale({0.8f, 0.8f, 0.0f});
        a = engine::Tween::Scale(transform, 1.15f, 0.5f)
                .SetEase(engine::Ease::Linear)
                .SetLoops(engine::InfiniteLoops, engine::LoopType::Restart);
    } else {
        transform.SetLocalScale({1.0f, 1.0f, 0.0f});
        a.Kill();
    }
}

void MixSoundManager::DeleteRecordWhenOut() {
    // Has to come before the discard takes effect for good: a delayed start left waiting would
    // open a new capture after the player has gone.
    CancelPending();
    RunOfPauseFxBtnRecord(false);
    _aptectRecord = true;
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
    _aptectCountingDown = false;
    ShowTimeArea(false);
    DiscardCapture();
}

// Hiding the time also ends the count, while showing it does not start one.
void MixSoundManager::TurnOnOffDisplayTime(bool value) {
    ShowTimeArea(value);
    if (!value) {
        _aptectCountingDown = false;
    }
}

void MixSoundManager::ShowTimeArea(bool value) {
    if (engine::GameObject* area = ForMode(_areaDisplayTime, _areaDisplayTimeModeDj)) {
        area->SetActive(value);
    }
}

void MixSoundManager::SetTimeText(const std::string& text) {
    if (engine::Text* label = ForMode(_txtTime, _txtTimeModeDj)) {
        label->SetText(text);
    }
}

void MixSoundManager::SetFillLoop(float fill) {
    if (engine::UiImage* image = ForMode(imgFillLoop, imgFillLoopDj)) {
        image->SetFillAmount(fill);
    }
}

// Both parts are rounded down: 83.7 gives 1 minute and 23 seconds, "01:23". Rounding to nearest
// would turn 59.9 into "00:60".
std::string MixSoundManager::FormatTime(float timeInSeconds) {
    const int minutes = static_cast<int>(std::floor(timeInSeconds / 60.0f));
    const int seconds = static_cast<int>(std::floor(std::fmod(timeInSeconds, 60.0f)));
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d", minutes, seconds);
    return text;
}

void MixSoundManager::CancelPending() {
    if (_pending) {
        StopCoroutine(*_pending);
        _pending.reset();
    }
}

void MixSoundManager::OnApplicationPause(bool paused) {
    if (!paused) {
        // The next frame's delta time may include the time away, so Timer skips it: back at frame
        // 500, frame 501 is not counted and 502 is.
        _frameBackFromBackground = engine::Time::FrameCount() + 1;
    }
}

// Undoes what the tap and BeginRecording did ahead of the capture: the flipped look and the stored
// recording flag. The timer has not been started at this point.
void MixSoundManager::BackToIdleAfterFailedStart(const engine::FileError& error) {
    RunOfPauseFxBtnRecord(false);
    _aptectRecord = true;
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
    _aptectCountingDown = false;
    ShowTimeArea(false);
    SetDefaultBtnRecordOnShowGamePanel();
    engine::Application::ShowToast("Recording could not start: " + StorageReason(error) + ".");
}

void MixSoundManager::DiscardCapture() {
    // A recorder placed in the scene counts before anyone asked for it; none is
    // made here.
    if (InGameAudioRecorder::IsAvailable() || engine::FindObjectOfType<InGameAudioRecorder>()) {
        InGameAudioRecorder::Instance().StopRecording(true, false);
    }
}
