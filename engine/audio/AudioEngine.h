#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioDevice.h"
#include "engine/audio/AudioSpeakerMode.h"
#include "engine/audio/Mixer.h"

namespace engine {

class OfflineAudioDevice;

// The game's audio output: owns the device and the mixer, gathers the commands of a frame and
// hands them to the audio thread as one batch at the end of the frame. One AudioEngine exists at
// a time; AudioSource and AudioFilter find it through Current(). Made while an Engine is live it
// plugs into that engine's frames (FrameStart and AudioPublish). Main thread only.
class AudioEngine {
  public:
    explicit AudioEngine(AudioSettings settings = {});
    ~AudioEngine();
    AudioEngine(const AudioEngine&) = delete;
    AudioEngine& operator=(const AudioEngine&) = delete;

    [[nodiscard]] static AudioEngine* TryCurrent();
    // Throws std::logic_error when none exists.
    [[nodiscard]] static AudioEngine& Current();

    [[nodiscard]] AudioDeviceKind DeviceKind() const { return _device->Kind(); }
    // Frames per second of the output (48 000 unless the device decided otherwise).
    [[nodiscard]] int OutputSampleRate() const { return _mixer->SampleRate(); }
    [[nodiscard]] int OutputChannels() const { return _mixer->Channels(); }
    [[nodiscard]] AudioSpeakerMode SpeakerMode() const {
        return SpeakerModeForChannels(_mixer->Channels());
    }
    [[nodiscard]] int BufferFrames() const { return _device->BufferFrames(); }
    // The output asked for by name; empty: the system's default (a null or offline device
    // has only its own, NullDeviceName or OfflineDeviceName).
    [[nodiscard]] const std::string& DeviceName() const { return _settings.deviceName; }
    // The outputs this kind of device can open: SDL's playback devices, or the null or offline
    // device alone.
    [[nodiscard]] std::vector<std::string> OutputDeviceNames() const;

    // Closes the output and opens `deviceName` (empty: the default) with buffers of
    // `bufferFrames` in its place, at the mixer's rate and channels. The mixer, its sample clock
    // and every voice are left as they are, so loops play on in phase with no restart and no
    // jump; a real-time device only misses the buffers it takes to reopen. When the new output
    // does not open, the previous one comes back (failing that the default one, then the null
    // device), `error` says why and the result is false.
    bool Reopen(const std::string& deviceName, int bufferFrames, std::string& error);

    // Output sample (frame index since the device started) at which a moment of game time
    // sounds. The mapping is anchored once per frame: the current frame's game time maps to the
    // first sample after the audio of this frame, and other moments lie (t - now) / timeScale
    // seconds away from it. Plays scheduled from the same frame with the same moment therefore
    // share one sample. A moment in the past (a loop end that happened part-way through the
    // frame) maps to a sample that may already be played: the clip then starts at once,
    // advanced by the lateness, so it sounds as if it had started on time. While the time scale
    // is 0 (game time stopped) distances are taken at scale 1; an application pause does not
    // stop the output, so the anchor keeps following the device. Moments are rounded to whole
    // samples: for loops played back to back, schedule the first start from game time and each
    // next one at the previous start plus the loop's length in output samples.
    [[nodiscard]] std::int64_t OutputSampleAt(double gameTime) const;
    // The anchor itself: the sample that the current frame's game time maps to.
    [[nodiscard]] std::int64_t OutputSampleNow() const { return _anchorSample; }
    [[nodiscard]] std::int64_t RenderedFrames() const { return _mixer->RenderedFrames(); }

    // Start of a frame: plans the frame's samples and moves the anchor. The engine hook calls it;
    // without an Engine, tests call it with the real seconds the frame lasted.
    void BeginFrame(double unscaledTime, double gameTime, float timeScale);
    // End of a frame: submits the frame's commands as one batch, then (offline device) renders
    // exactly the frame's samples. Called by the engine hook, or by hand without an Engine.
    void PublishFrame();
    // Offline device only: mixes `frames` frames now, after submitting pending commands.
    void RenderOffline(long frames);

    [[nodiscard]] Mixer& GetMixer() { return *_mixer; }
    // Distinguishes audio engines of one process, so sources notice a replaced one.
    [[nodiscard]] std::uint64_t Serial() const { return _serial; }

    // For AudioSource and AudioFilter.
    [[nodiscard]] int AcquireVoice();  // -1 when all are taken
    // Stops the voice; the slot goes back to the pool once the audio thread has applied the stop
    // and the voice's fade-out has ended.
    void ReleaseVoice(int voice);
    // Appends to the frame's batch (numbering each Play); returns the batch number it goes out
    // in.
    std::uint64_t Send(MixerCommand command);
    [[nodiscard]] std::uint64_t BuildingBatch() const { return _buildingBatch; }
    // Holds `clip` for the voice's coming plays. The clip it replaces (nullptr: the voice's clip)
    // is let go only once no sound of the voice can read it any more: the audio thread has
    // applied this frame's batch, a hand-over to a later clip has reached its sample, and any
    // fade-out of it has ended. Call it before sending the Play of the new clip.
    void KeepClip(int voice, AudioClipPtr clip);
    // Clips replaced but still readable by the audio thread (for tests and leak checks).
    [[nodiscard]] std::size_t RetiringClips() const { return _retiringClips.size(); }
    // Plays a one-shot owned by `ownerVoice` (stopped, paused and muted with it).
    void PlayOneShot(int ownerVoice, const AudioClipPtr& clip, float volume);
    void AddTap(FinalMixTap& tap);
    void RemoveTap(FinalMixTap& tap);
    // With the offline device: runs between the buffers of one frame's render (empty: none), so
    // a tap's reader can keep up when a frame renders a long stretch at once. Main thread.
    void SetBetweenOfflineBuffers(std::function<void()> hook) {
        _betweenOfflineBuffers = std::move(hook);
    }

  private:
    void Reclaim();
    // Makes a device of settings.device and opens it; with a mixer it must take the mixer's
    // format. On success it becomes _device (not started).
    bool OpenDevice(const AudioSettings& settings, std::string& error);

    AudioSettings _settings;
    std::unique_ptr<AudioDevice> _device;
    OfflineAudioDevice* _offline = nullptr;  // _device when it is the offline one
    std::function<void()> _betweenOfflineBuffers;
    std::unique_ptr<Mixer> _mixer;
    std::uint64_t _serial = 0;
    std::uint64_t _engineSerial = 0;  // the Engine whose frames it follows, 0 for none
    std::uint64_t _startHook = 0;
    std::uint64_t _publishHook = 0;

    std::vector<MixerCommand> _batch;
    std::uint64_t _buildingBatch = 1;
    bool _batchHasCommands = false;

    // Frame plan.
    double _baseUnscaledTime = -1.0;
    std::int64_t _plannedFrames = 0;  // frames planned up to the end of this frame
    long _frameSamples = 0;
    std::int64_t _anchorSample = 0;
    double _anchorGameTime = 0.0;
    float _timeScale = 1.0f;

    std::vector<int> _freeVoices;
    std::vector<std::pair<int, std::uint64_t>> _retiringVoices;
    std::vector<AudioClipPtr> _voiceClips;
    // A replaced clip: every play of `voice` numbered below `firstLaterPlay` may read it.
    struct RetiringClip {
        AudioClipPtr clip;
        int voice = -1;
        std::uint64_t batch = 0;
        std::uint64_t firstLaterPlay = 0;
    };
    std::vector<RetiringClip> _retiringClips;
    std::uint64_t _nextPlay = 1;
    std::vector<std::pair<int, std::uint64_t>> _oneShots;
    std::vector<FinalMixTap*> _taps;
};

}  // namespace engine
