/*
 * Carries out the player's choice to keep or drop a recording whose capture is already closed for
 * saving. Awake, Start and OnEnable all try to wire the buttons, and the first try that finds them
 * does it. Saving hands over to the naming dialog with the recording still pending, while
 * abandoning discards it and ends the time count.
 */
#include "game/recording/MessageRecord.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/recording/RecordDialogAds.h"
#include "game/recording/RecordingKeys.h"
#include "game/stage/SoundManager.h"

void MessageRecord::Awake() {
    Wire();
}

void MessageRecord::Start() {
    Wire();
}

void MessageRecord::Wire() {
    // Save or exit has to be set before wiring starts; a button still unset at that point gets no
    // listener, because _wired blocks later tries.
    if (_wired || !(_btnExit || _btnSave)) {
        return;
    }
    _wired = true;
    const engine::Ref<MessageRecord> self(*this);
    if (engine::Button* button = _btnSave.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickSave();
            }
        });
    }
    // Closing the dialog is the same decision as abandoning: the pending recording goes.
    for (engine::Button* button : {_btnAbandon.Get(), _btnExit.Get()}) {
        if (button != nullptr) {
            button->onClick.AddListener([self] {
                if (self) {
                    self->OnClickAbandon();
                }
            });
        }
    }
}

void MessageRecord::OnEnable() {
    Wire();
    // Over everything else on the screen, whatever was added after it.
    GetTransform().SetAsLastSibling();
    RecordDialogAds::OnDialogShown();
}

void MessageRecord::OnDisable() {
    RecordDialogAds::OnDialogHidden();
}

// The recorder and the recording flags stay as they are: MessSetName saves or discards the pending
// recording itself.
void MessageRecord::OnClickSave() {
    SoundManager::Instance().PlaySFXButtonUI();
    if (engine::GameObject* naming = _gbMessSetName.Get()) {
        naming->SetActive(true);
    }
    GetGameObject().SetActive(false);
}

void MessageRecord::OnClickAbandon() {
    SoundManager::Instance().PlaySFXButtonUI();
    InGameAudioRecorder::Instance().StopRecording(true, false);
    MixSoundManager& mix = MixSoundManager::Instance();
    mix.SetAptectRecord1(true);
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
    // Besides hiding the time, this clears the flag that keeps MixSoundManager's Timer loop
    // running.
    mix.TurnOnOffDisplayTime(false);
    GetGameObject().SetActive(false);
}
