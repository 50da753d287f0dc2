/*
 * Runs a row of the beat list, from taps on its buttons to sound and progress fill. OnClickPlay
 * toggles: it either stops the row or requests the beat's file, and OnLoaded then hands the clip
 * to PanelListMyBeat and starts the Fill coroutine. Stopping, and starting a load, change
 * _loadSerial, which is how OnLoaded tells a late clip from the current one. Fill puts the row
 * back to its stopped look when the beat has run out, while StopFill ends the coroutine early for
 * the other paths.
 */
#include "game/recording/GbSoundMusicBeat.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/time/Time.h"
#include "game/recording/BeatExportWorker.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/PanelMessAttentionDeleteSound.h"
#include "game/runtime/KivoPanel.h"
#include "game/stage/SoundManager.h"

namespace {

// A time span counts ticks of 100 nanoseconds.
constexpr std::int64_t TicksPerSecond = 10'000'000;

}  // namespace

// Whole-number division drops the fraction, and the minutes wrap at 60: 1 h 2 min 5.7 s is 3725
// whole seconds, so 62 % 60 = 2 minutes and 5 seconds, giving "02 min 05s".
std::string GbSoundMusicBeat::FormatDuration(PlayerData::TimeSpan timeTotal) {
    const std::int64_t totalSeconds = timeTotal.count() / TicksPerSecond;
    const long long minutes = (totalSeconds / 60) % 60;
    const long long seconds = totalSeconds % 60;
    char text[48];
    std::snprintf(text, sizeof text, "%02lld min %02llds", minutes, seconds);
    return text;
}

void GbSoundMusicBeat::AddContentForGbSoundMusic(int id, std::string name, engine::Sprite iconTheme,
                                                 PlayerData::TimeSpan timeTotal) {
    _musicId = id;
    _musicName = std::move(name);
    if (engine::Text* label = _txtNameSound.Get()) {
        label->SetText(_musicName);
    }
    if (engine::Text* label = _txtTimeSound.Get()) {
        label->SetText(FormatDuration(timeTotal));
    }
    if (engine::UiImage* icon = _iconTheme.Get()) {
        icon->SetSprite(std::move(iconTheme));
    }
    EnsureWired();
}

// Wired once, whichever comes first: the template may add the fields after this component.
void GbSoundMusicBeat::OnEnable() {
    EnsureWired();
}

void GbSoundMusicBeat::Start() {
    EnsureWired();
}

// Each button has its own flag, so one that is still unset is picked up by a later call and none
// gets its listener twice. The listeners test a Ref to the row at click time instead of relying on
// a bare this.
void GbSoundMusicBeat::EnsureWired() {
    const engine::Ref<GbSoundMusicBeat> self(*this);
    if (!_playWired && _btnPlayMusic) {
        _playWired = true;
        _btnPlayMusic->onClick.AddListener([self] {
            if (self) {
                self->OnClickPlay();
            }
        });
    }
    if (!_deleteWired && _btnDeleteSound) {
        _deleteWired = true;
        _btnDeleteSound->onClick.AddListener([self] {
            if (self) {
                self->OnClickDelete();
            }
        });
    }
    if (!_shareWired && _btnShareSound) {
        _shareWired = true;
        _btnShareSound->onClick.AddListener([self] {
            if (self) {
                self->OnClickShare();
            }
        });
    }
}

void GbSoundMusicBeat::OnClickShare() {
    SoundManager::Instance().PlaySFXButtonUI();
    BeatExportWorker::On(GetGameObject())
        .Begin({.beatId = _musicId,
                .format = BeatExportFormat::Mp3,
                .dataFolder = engine::DataFolder::Path()});
}

void GbSoundMusicBeat::OnClickDelete() {
    SoundManager::Instance().PlaySFXButtonUI();
    // Nothing is deleted here: the dialog is told the beat's id before it shows.
    auto& dialog = Kivo::Runtime::KivoPanel::GetPanel<PanelMessAttentionDeleteSound>();
    dialog.UpdateIdOfSoundWantDelete(_musicId);
    dialog.Show();
}

void GbSoundMusicBeat::OnClickPlay() {
    SoundManager::Instance().PlaySFXButtonUI();
    if (_isPlaying) {
        _isPlaying = false;
        // Disowns a load still under way: if it was started as 3, the serial is now 4 and OnLoaded
        // drops its clip.
        ++_loadSerial;
        ShowSprite(_playSprite);
        StopFill();
        Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().TurnOffAudioSource(IDOfGbSound, true);
        return;
    }
    // The id follows the extension, so beat 7 is "GameAudio.wav_7", the same name the recorder
    // gives its saved WAV files.
    const std::string path =
        engine::DataFolder::File("GameAudio.wav").string() + "_" + std::to_string(_musicId);
    wavFilePath = path;
    if (!engine::FileSystem::Exists(path)) {
        engine::Debug::LogError("File not found: " + path);
        return;
    }
    // Set from the tap on, so IsFilling() is already true while the file loads.
    _aptectFilling = true;
    const std::uint64_t serial = ++_loadSerial;
    const engine::Ref<GbSoundMusicBeat> self(*this);
    engine::AudioClipRequest::Load("file://" + path)
        ->OnCompleted([self, serial](const engine::AudioClipRequest& request) {
            if (self) {
                self->OnLoaded(request, serial);
            }
        });
    _isPlaying = true;
    ShowSprite(_pauseSprite);
}

void GbSoundMusicBeat::OnLoaded(const engine::AudioClipRequest& request, std::uint64_t serial) {
    if (serial != _loadSerial || !_isPlaying) {
        return;
    }
    if (!request.Clip()) {
        // The row keeps its pause image until it is tapped again.
        engine::Debug::LogError("Failed to load audio file: " + request.Error());
        return;
    }
    // Must precede StartFill, because Fill copies the length when it begins.
    _totalTime = request.Clip()->Length();
    StartFill();
    Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().TurnOnAudioSource(request.Clip(),
                                                                            IDOfGbSound);
    engine::Debug::Log("Audio playing...");
}

void GbSoundMusicBeat::ResetGbSoundMusicBeat() {
    StopFill();
    Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().TurnOffAudioSource(IDOfGbSound, false);
    _isPlaying = false;
    // Without this, a clip still loading could start after a reset and a new tap on play.
    ++_loadSerial;
    ShowSprite(_playSprite);
}

void GbSoundMusicBeat::StopWithoutSound() {
    StopFill();
    _isPlaying = false;
    ++_loadSerial;
    ShowSprite(_playSprite);
}

// Ended at once rather than on its next frame, so a quick pause and play never leaves an old
// fill running beside the new one.
void GbSoundMusicBeat::StopFill() {
    _aptectFilling = false;
    if (_fillRunning) {
        StopCoroutine(_fillRoutine);
        _fillRunning = false;
    }
    SetFill(0.0f);
}

void GbSoundMusicBeat::StartFill() {
    StopFill();
    // StopFill has just cleared the flag; left false, it would end the new coroutine on its first
    // frame.
    _aptectFilling = true;
    _fillRoutine = StartCoroutine(Fill());
    // Asked of the engine rather than assumed, so StopFill only stops a coroutine that was running
    // after its start.
    _fillRunning = IsCoroutineRunning(_fillRoutine);
}

engine::Routine GbSoundMusicBeat::Fill() {
    float t = 0.0f;
    const float length = _totalTime;
    SetFill(0.0f);
    while (true) {
        co_await engine::NextFrame{};
        if (!_aptectFilling) {
            break;
        }
        t += engine::Time::DeltaTime();
        // A clip of length 0 shows a full bar instead of dividing by zero. With 2 s and frames of
        // 0.5 s the fill goes 0.25, 0.5, 0.75, 1, and the beat ends on the frame after, as t must
        // exceed the length.
        SetFill(length > 0.0f ? t / length : 1.0f);
        if (t > length) {
            // The beat has ended: the background music comes back.
            _aptectFilling = false;
            SoundManager::Instance().PlayMusic();
            break;
        }
    }
    // Reached both at the beat's end and when the flag was cleared; only the former has restarted
    // the music.
    SetFill(0.0f);
    _isPlaying = false;
    ShowSprite(_playSprite);
    _fillRunning = false;
}

void GbSoundMusicBeat::SetFill(float amount) {
    if (engine::UiImage* fill = _imageFill.Get()) {
        fill->SetFillAmount(amount);
    }
}

void GbSoundMusicBeat::ShowSprite(const engine::Sprite& sprite) {
    if (_btnPlayMusic) {
        if (auto* image = _btnPlayMusic->GetGameObject().GetComponent<engine::UiImage>()) {
            image->SetSprite(sprite);
        }
    }
}
