#pragma once

#include <cstdint>
#include <string>

#include "engine/audio/AudioClipRequest.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/recording/PlayerData.h"

// One row of the My Beats list: the beat's name, its duration ("00 min 31s"), its theme icon, a
// play/pause button with a progress fill, and a delete button that opens the confirmation.
// Playing loads GameAudio.wav_<id> from the data folder asynchronously and plays it on the
// list's shared source; the fill rises on game time and the background music comes back when
// the beat ends or is paused. Main thread only; times in seconds.
class GbSoundMusicBeat : public engine::Component {
  public:
    // Position of the row in the list's rows (0-based); -1 until the list sets it.
    int IDOfGbSound = -1;

    // Authored on the row template.
    engine::Ref<engine::Text> _txtNameSound;
    engine::Ref<engine::Text> _txtTimeSound;
    engine::Ref<engine::UiImage> _iconTheme;
    engine::Ref<engine::Button> _btnPlayMusic;  // its own image shows the play or pause sprite
    engine::Sprite _playSprite;
    engine::Sprite _pauseSprite;
    engine::Ref<engine::UiImage> _imageFill;
    engine::Ref<engine::Button> _btnDeleteSound;
    // Exports the beat as an MP3 into the music folder (BeatExportWorker on this row).
    engine::Ref<engine::Button> _btnShareSound;

    // Fills the row: beat id and name, the duration label, the icon.
    void AddContentForGbSoundMusic(int id, std::string name, engine::Sprite iconTheme,
                                   PlayerData::TimeSpan timeTotal);
    // Back to the stopped state (play image, fill 0) and stops the list's shared source.
    void ResetGbSoundMusicBeat();
    // Back to the stopped state without touching the source or the music (the list hides).
    void StopWithoutSound();

    // "{minutes:D2} min {seconds:D2}s" of the minutes and seconds components (hours dropped):
    // 1 min 5.7 s gives "01 min 05s".
    [[nodiscard]] static std::string FormatDuration(PlayerData::TimeSpan timeTotal);

    [[nodiscard]] int MusicId() const { return _musicId; }
    [[nodiscard]] const std::string& MusicName() const { return _musicName; }
    [[nodiscard]] const std::string& WavFilePath() const { return wavFilePath; }
    [[nodiscard]] bool IsPlaying() const { return _isPlaying; }
    [[nodiscard]] bool IsFilling() const { return _aptectFilling; }
    // Length of the loaded clip.
    [[nodiscard]] float TotalTime() const { return _totalTime; }

  protected:
    void OnEnable() override;
    void Start() override;

  private:
    void EnsureWired();
    void OnClickPlay();
    void OnClickDelete();
    void OnClickShare();
    void OnLoaded(const engine::AudioClipRequest& request, std::uint64_t serial);
    void StartFill();
    void StopFill();
    engine::Routine Fill();
    void SetFill(float amount);
    void ShowSprite(const engine::Sprite& sprite);

    int _musicId = 0;
    std::string _musicName;
    std::string wavFilePath;
    bool _isPlaying = false;
    bool _aptectFilling = false;
    float _totalTime = 0.0f;

    bool _playWired = false;
    bool _deleteWired = false;
    bool _shareWired = false;
    // A load that finishes after the row was paused, reset or tapped again is ignored.
    std::uint64_t _loadSerial = 0;
    engine::RoutineHandle _fillRoutine;
    bool _fillRunning = false;
};
