#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/Singleton.h"

// The record control of the game screen: one record button per play mode, the recording timer
// with its 2-minute cap and the dialogs after a stop. Every mode-dependent step acts on the
// normal-mode object in mode Normal, on the DJ one in mode Dj, and does nothing for another
// value. For now it enables / disables the record button, resets its face and discards a
// recording when the player leaves; the timer and dialogs come later. Main thread only.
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
    engine::Ref<engine::GameObject> MessageToShot;
    engine::Ref<engine::GameObject> MessageRecord;

    // Which face shows: true = on-record face.
    bool isOnRecord = false;

    // Toggles the face.
    void OnClickBtnRecord();
    // Enables or disables the click component of the current mode's record button.
    void AptectRecord(bool value);
    // Back to the standby face (the game screen was shown).
    void SetDefaultBtnRecordOnShowGamePanel();
    // Abandons whatever is recording: stops and discards the capture, clears IsRecording.
    void DeleteRecordWhenOut();
    void ResumeUpdateTimeCouting();
    void TurnOnOffDisplayTime(bool value);
    // Sets the current mode's progress fill, 0..1.
    void SetFillLoop(float fill);
    // "mm:ss": 24.7 s gives "00:24", 120 s "02:00".
    [[nodiscard]] static std::string FormatTime(float timeInSeconds);

    // Ready for a new recording (no recording running or pending).
    [[nodiscard]] bool AptectRecord1() const { return _aptectRecord; }
    void SetAptectRecord1(bool value) { _aptectRecord = value; }

  private:
    // Current mode's object of a normal / DJ pair; null for another mode value.
    template <class T>
    [[nodiscard]] T* ForMode(const engine::Ref<T>& normal, const engine::Ref<T>& dj) const;
    // Stops the mix recorder and throws the capture away (nothing when none is running).
    void DiscardCapture();

    bool _aptectRecord = true;
    bool _aptectCountingDown = false;
    bool _isPauseCoutingTime = false;
    float _elapsedTime = 0.0f;
    float _totalTime = 120.0f;
};
