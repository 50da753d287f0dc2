#pragma once

#include <cstdint>
#include <optional>

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"

namespace engine {

class AudioEngine;

// Plays one clip at a time on a voice of the current AudioEngine, plus one-shots layered over it
// (they follow its stop, pause, volume and mute). Changes go out with the frame's command batch,
// so every source started in one frame starts on the same output sample. State reads (IsPlaying,
// Time) answer at once after a change and follow the audio thread afterwards. Without an
// AudioEngine nothing sounds and IsPlaying stays false. Main thread only; times in seconds.
class AudioSource : public Component {
  public:
    // A different clip ends the sounding one at once (it fades out over a few milliseconds); to
    // change clips on a sample, use PlayScheduled(clip, sample).
    void SetClip(AudioClipPtr clip);
    [[nodiscard]] const AudioClipPtr& Clip() const { return _clip; }

    // 0..1 (larger values amplify); applies to the playing sound and its one-shots.
    void SetVolume(float volume);
    [[nodiscard]] float Volume() const { return _volume; }
    // A muted source keeps playing silently, so unmuting resumes in step.
    void SetMute(bool mute);
    [[nodiscard]] bool IsMute() const { return _mute; }
    void SetLoop(bool loop);
    [[nodiscard]] bool IsLoop() const { return _loop; }

    // Plays the clip from the start, or from the time set by SetTime since the last play,
    // restarting it when it already plays.
    void Play();
    // Like Play, but the clip begins at output sample `outputSample` (see
    // AudioEngine::OutputSampleAt); a sample already past starts it at once, advanced by the
    // lateness.
    void PlayScheduled(std::int64_t outputSample);
    // Makes `clip` the source's clip and plays it from its start at output sample
    // `outputSample`. Whatever the source sounds plays on up to that sample and
    // `clip` takes over on it: no gap, no overlap (SetClip, in contrast, ends the old clip at
    // once). Mute, volume, stop and pause sent before the sample apply to both clips; a second
    // scheduled play before the sample replaces this one.
    void PlayScheduled(AudioClipPtr clip, std::int64_t outputSample);
    // PlayScheduled(AudioEngine::OutputSampleAt(gameTime)); returns that sample (-1 without an
    // AudioEngine), so a loop can schedule its next start at this sample + its length.
    std::int64_t PlayAtGameTime(double gameTime);
    // Stops the clip and the one-shots; the time goes back to 0.
    void Stop();
    void Pause();
    void UnPause();
    // True from Play until Stop or the clip's end (also while a scheduled start waits); false
    // while paused.
    [[nodiscard]] bool IsPlaying() const;
    [[nodiscard]] bool IsPaused() const;

    // Position in the clip. Setting it seeks a playing (or paused) clip; on a stopped source it
    // is where the next Play begins.
    [[nodiscard]] float Time() const;
    void SetTime(float seconds);
    [[nodiscard]] std::int64_t TimeSamples() const;

    // Plays `clip` once over whatever this source plays, at Volume() * volumeScale.
    void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);

  protected:
    void OnDisable() override;
    void OnDestroy() override;

  private:
    enum class State { Stopped, Playing, Paused };

    // The current AudioEngine with this source's voice on it, or nullptr.
    AudioEngine* Bind();
    [[nodiscard]] AudioEngine* Bound() const;
    // True while the audio thread has not yet applied this source's last command.
    [[nodiscard]] bool Pending(AudioEngine& audio) const;
    void StartAt(std::int64_t outputSample);
    void SendSimple(int type, float volume, bool flag, double position);
    [[nodiscard]] double ClipFramesOf(double seconds) const;

    AudioClipPtr _clip;
    float _volume = 1.0f;
    bool _mute = false;
    bool _loop = false;
    std::optional<double> _startPosition;  // clip frames, for the next play

    int _voice = -1;
    std::uint64_t _audioSerial = 0;
    std::uint64_t _lastBatch = 0;
    State _expectedState = State::Stopped;  // what the last command asks for
    double _expectedPosition = 0.0;         // clip frames at the last command
};

}  // namespace engine
