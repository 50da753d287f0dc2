#include "game/recording/MessSetName.h"

#include <memory>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/RecordDialogAds.h"
#include "game/recording/RecordingKeys.h"
#include "game/runtime/KivoPanel.h"
#include "game/stage/SoundManager.h"

namespace {

// What the player reads when a beat could not be kept.
constexpr const char* NotSavedPrefix = "Beat not saved: ";
constexpr const char* NoIdLeftMessage = "Beat not saved: there is no beat number left.";
constexpr const char* CatalogueFailedMessage =
    "Beat not listed: the list of beats could not be written; its sound file is kept.";

// Characters as the player sees them: UTF-8 code points.
std::size_t CharacterCount(const std::string& text) {
    std::size_t count = 0;
    for (unsigned char byte : text) {
        count += (byte & 0xC0) != 0x80 ? 1 : 0;
    }
    return count;
}

}  // namespace

void MessSetName::Awake() {
    Wire();
}

void MessSetName::Start() {
    Wire();
}

void MessSetName::Wire() {
    if (_wired || !(_btnExit || _btnSave)) {
        return;
    }
    _wired = true;
    const engine::Ref<MessSetName> self(*this);
    if (engine::Button* button = _btnSave.Get()) {
        button->onClick.AddListener([self] {
            if (self) {
                self->OnClickSave();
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
}

void MessSetName::OnEnable() {
    Wire();
    // Over everything else on the screen, whatever was added after it.
    GetTransform().SetAsLastSibling();
    if (engine::InputField* field = _txtNameSet.Get()) {
        field->SetText("");
    }
    RecordDialogAds::OnDialogShown();
}

void MessSetName::OnDisable() {
    RecordDialogAds::OnDialogHidden();
}

void MessSetName::OnClickSave() {
    // The WAV file of the last tap is still being written: that tap is the one that counts.
    if (InGameAudioRecorder::Instance().IsSaving()) {
        return;
    }
    SoundManager::Instance().PlaySFXButtonUI();
    const std::string name = _txtNameSet ? _txtNameSet->GetText() : std::string();
    if (name.empty()) {
        return;
    }
    engine::Debug::Log("Do Dai Text: " + std::to_string(CharacterCount(name)));

    // Before anything changes: a refused save leaves the player naming, free to close.
    const std::optional<int> next = BeatIds::Next(engine::DataFolder::Path());
    if (!next) {
        engine::Debug::LogError("Beat not saved: every beat id is taken");
        engine::Application::ShowToast(NoIdLeftMessage);
        return;
    }
    const int id = *next;

    InGameAudioRecorder& recorder = InGameAudioRecorder::Instance();
    MixSoundManager::Instance().SetAptectRecord1(true);
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);

    auto pending = std::make_shared<PendingSave>(
        PendingSave{.id = id,
                    .name = name,
                    .hadCounter = engine::PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong),
                    .oldCounter = engine::PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong)});
    engine::PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, id);

    // The files are written by the worker that writes the WAV file, in the order that never
    // loses a beat: the counter before the WAV file (an id that came back after a crash would
    // overwrite this beat's WAV file), the record only once the WAV file is in place.
    auto catalogue = std::make_shared<DataJson>();
    const int theme = engine::PlayerPrefs::GetInt(RecordingKeys::IdThemeCurent, 0);
    const PlayerData::TimeSpan length = recorder.TimeSecondRecordOfSound();
    const engine::Ref<MessSetName> self(*this);
    RecordingOutcome started = recorder.SaveInBackground(
        id,
        [self, pending](RecordingOutcome saved) {
            FinishSave(*pending, saved);
            CloseAfterSave(self);
        },
        [] { engine::PlayerPrefs::Save(); },
        [pending, catalogue, theme, length] {
            pending->listed = catalogue->AddPlayer(pending->id, pending->name, theme, length);
        });
    if (!started) {
        FinishSave(*pending, started);
        CloseAfterSave(self);
    }
    // Else the dialog stays, its taps ignored, until the worker has written the files.
}

void MessSetName::FinishSave(const PendingSave& pending, const RecordingOutcome& saved) {
    if (!saved) {
        // No WAV file holds the id, so it is handed out again.
        if (pending.hadCounter) {
            engine::PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, pending.oldCounter);
        } else {
            engine::PlayerPrefs::DeleteKey(RecordingKeys::IdOfNameSong);
        }
        engine::PlayerPrefs::Save();
        engine::Application::ShowToast(std::string(NotSavedPrefix) + StorageReason(*saved.error) +
                                       ".");
        return;
    }
    if (!pending.listed) {
        // The WAV file stays: the recording is the player's, and its id is never handed out
        // again because new ids clear every WAV file in the folder.
        engine::Debug::LogError(
            "Beat " + std::to_string(pending.id) + " is not listed; its sound stays in " +
            InGameAudioRecorder::Instance().WavFilePath() + "_" + std::to_string(pending.id));
        engine::Application::ShowToast(CatalogueFailedMessage);
    }
}

void MessSetName::CloseAfterSave(const engine::Ref<MessSetName>& dialog) {
    Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().Show();
    if (dialog) {
        dialog->GetGameObject().SetActive(false);
    }
}

void MessSetName::OnClickExit() {
    if (InGameAudioRecorder::Instance().IsSaving()) {
        return;  // the beat is being kept; the dialog closes when it is
    }
    SoundManager::Instance().PlaySFXButtonUI();
    InGameAudioRecorder::Instance().StopRecording(true, false);
    MixSoundManager::Instance().SetAptectRecord1(true);
    engine::PlayerPrefs::SetInt(RecordingKeys::IsRecording, 0);
    GetGameObject().SetActive(false);
}
