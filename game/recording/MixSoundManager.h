#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/FileError.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/Singleton.h"

// The record control of the game screen: one record button per play mode, the
// recording timer with its 2-minute cap, and the decisions after a stop (under
// 24 s: resume or abandon through MessageToShot; from 24 s or at the cap: save
// or abandon through MessageRecord). Every mode-dependent step acts on the
// normal-mode object in mode Normal, on the DJ one in mode Dj, and does nothing
// for another value. The counted time is game time without the suspended
// stretches and the time spent in the background; the record button ignores
// taps for 1 s of real time after each tap. When the recorder cannot start, the
// controls go back to idle and a toast says why. Main thread only; times in
// seconds.
class MixSoundManager : public Kivo::Runtime::Singleton<MixSoundManager> {
  public:
    // Authored on the game screen (normal / DJ pairs).
    engine::Ref<engine::Button> _btnRecord;
    engine::Ref<engine::Button> _btnRecordModeDj;
    engine::Ref<engine::GameObject> standbyState;
    engine::Ref<engine::GameObject> standbyStateDj;
    engine::Ref<engine::GameObject> onRecordState;
    engine::Ref<engine::GameObject> onRecordStateDj;
    engine::Ref<engine::GameObject> zoomObj;
    engine::Ref<engine::GameObject> zoomObjDj;
    engine::Ref<engine::UiImage> imgFillLoop;
    engine::Ref<engine::UiImage> imgFillLoopDj;
    engine::Ref<engine::GameObject> _areaDisplayTime;
    engine::Ref<engine::GameObject> _areaDisplayTimeModeDj;
    engine::Ref<engine::Text> _txtTime;
    engine::Ref<engine::Text> _txtTimeModeDj;
    engine::Ref<engine::GameObject> _fxButtonRecord;
    // The dialogs (components MessageToShot and MessageRecord), shown by
    // activating them.
    engine::Ref<engine::GameObject> MessageToShot;
    engine::Ref<engine::GameObject> MessageRecord;

    // Which face shows: true = on-record face.
    bool isOnRecord = false;
    // The running pulse of _fxButtonRecord.
    engine::TweenHandle a;

    // A stop before this much counted time only offers to resume or abandon.
    static constexpr float MinimumSeconds = 24.0f;
    // Counting ends when the counted time first exceeds this.
    static constexpr float CapSeconds = 120.0f;
    // Real time the record button stays disabled after a tap.
    static constexpr float ButtonGuardSeconds = 1.0f;
    // Real time between the ad step (or a resume) and the capture (re)starting.
    static constexpr float StartDelaySeconds = 0.4f;

    // Toggles the face; on the on-record face the zoom object shrinks to 0.5 over
    // 0.5 s.
    void OnClickBtnRecord();
    // Enables or disables the click component of the current mode's record
    // button.
    void AptectRecord(bool value);
    // Back to the standby face (the game screen was shown).
    void SetDefaultBtnRecordOnShowGamePanel();
    // Abandons whatever is recording or about to start: stops and discards the
    // capture, clears IsRecording, hides the time.
    void DeleteRecordWhenOut();
    // Suspends counting and capture (the too-short dialog).
    void StopUpdateTimeCouting();
    // Pulse on; counting and capture go on after 0.4 s of real time.
    void ResumeUpdateTimeCouting();
    // Shows or hides the current mode's time; hiding also ends the counting.
    void TurnOnOffDisplayTime(bool value);
    // Sets the current mode's progress fill, 0..1.
    void SetFillLoop(float fill);
    // "mm:ss": 24.7 s gives "00:24", 120 s "02:00".
    [[nodiscard]] static std::string FormatTime(float timeInSeconds);
    // The pulse around the button: on restarts it from 0.8 to 1.15 forever; off
    // stops it at 1.
    void RunOfPauseFxBtnRecord(bool value);

    // Ready for a new recording (no recording running or pending).
    [[nodiscard]] bool AptectRecord1() const { return _aptectRecord; }
    void SetAptectRecord1(bool value) { _aptectRecord = value; }

    [[nodiscard]] float ElapsedTime() const { return _elapsedTime; }
    [[nodiscard]] float TotalTime() const { return _totalTime; }
    [[nodiscard]] bool IsCountingDown() const { return _aptectCountingDown; }
    [[nodiscard]] bool IsPauseCountingTime() const { return _isPauseCoutingTime; }

  protected:
    // Registers with the stage's slots (SoundSlotTheme::RecordAvailable).
    void Awake() override;
    void Start() override;
    // Coming back from the background: the first frame's time is the time away, not counted.
    void OnApplicationPause(bool paused) override;

  private:
    // Current mode's object of a normal / DJ pair; null for another mode value.
    template <class T>
    [[nodiscard]] T* ForMode(const engine::Ref<T>& normal, const engine::Ref<T>& dj) const;
    void OnClickRecordButton();
    // The ad step is done: the click, IsRecording, and after 0.4 s the timer and
    // the capture.
    void BeginRecording();
    void StartTimer();
    engine::Routine Timer();
    void SetTimeText(const std::string& text);
    void ShowTimeArea(bool value);
    // Stops the mix recorder and throws the capture away (nothing when none is
    // running).
    void DiscardCapture();
    void CancelPending();
    // The recorder could not start: back to idle, and the player reads why.
    void BackToIdleAfterFailedStart(const engine::FileError& error);

    bool _aptectRecord = true;
    bool _aptectCountingDown = false;
    bool _isPauseCoutingTime = false;
    float _elapsedTime = 0.0f;
    float _totalTime = CapSeconds;

    bool _wired = false;
    // Frame whose delta spans a stay in the background.
    std::int64_t _frameBackFromBackground = -1;
    std::optional<engine::RoutineHandle> _timer;
    // The delayed start or resume, cancelled when the recording is abandoned
    // meanwhile.
    std::optional<engine::RoutineHandle> _pending;
};
