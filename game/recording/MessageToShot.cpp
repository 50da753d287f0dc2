/*
 * Lets the player go on with a recording that was stopped too early, or drop it. By the time it
 * shows, the tap on the record button has flipped the button's look to standby and suspended the
 * count and the capture. Resume and exit both undo that through MixSoundManager; abandon discards
 * the recording and ends the count.
 */
#include "game/recording/MessageToShot.h"

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/recording/RecordDialogAds.h"
#include "game/recording/RecordingKeys.h"
#include "game/stage/SoundManager.h"

void MessageToShot::Awake() {
    Wire();
}

void MessageToShot::Start() {
    Wire();
}

void MessageToShot::Wire() {
    if (_wired || !(_btnExit || _btnResume)) {
        return;
    }
    _wired = true;
    const engine::Ref<MessageToShot> self(*this);
    if (engine::Button* button = _btnResume.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickResume();
            }
        });
    }
    if (engine::Button* button = _btnExit.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickExit();
            }
        });
    }
    if (engine::Button* button = _btnAbandon.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickAbandon();
            }
        });
    }
}

void MessageToShot::OnEnable() {
    Wire();
    // Over everything else on the screen, whatever was added after it.
    GetTransform().SetAsLastSibling();
    RecordDialogAds::OnDialogShown();
}

void MessageToShot::OnDisable() {
    RecordDialogAds::OnDialogHidden();
}

void MessageToShot::OnClickResume() {
    SoundManager::Instance().PlaySFXButtonUI();
    MixSoundManager& mix = MixSoundManager::Instance();
    // This is a toggle: the stopping tap set the look to standby, so exactly one call brings the
    // recording look back.
    mix.OnClickBtnRecord();
    // The delayed resume runs on MixSoundManager, not on this dialog, so it does not depend on the
    // dialog staying active.
    mix.ResumeUpdateTimeCouting();
    HideDialog();
}

// Closing means going on recording here, unlike in MessageRecord, where closing discards.
void MessageToShot::OnClickExit() {
    SoundManager::Instance().PlaySFXButtonUI();
    MixSoundManager& mix = MixSoundManager::Instance();
    mix.ResumeUpdateTimeCouting();
    mix.OnClickBtnRecord();
    HideDialog();
}

// The button's look needs no change, since the stopping tap already put it in standby.
void MessageToShot::OnClickAbandon() {
    SoundManager::Instance().PlaySFXButtonUI();
    HideDialog();
    InGameAudioRecorder::Instance().StopRecording(true, false);
    MixSoundManager& mix = MixSoundManager::Instance();
    mix.SetAptectRecord1(true);
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
    mix.TurnOnOffDisplayTime(false);
}

void MessageToShot::HideDialog() {
    GetGameObject().SetActive(false);
}
