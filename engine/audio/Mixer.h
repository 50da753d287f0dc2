#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/FinalMixTap.h"
#include "engine/audio/MixerCommand.h"
#include "engine/audio/PeakLimiter.h"

namespace engine {

// Mixes the voices into the output buffer. The main thread submits one batch of commands per
// frame through a lock-free single-producer ring; the audio thread applies every complete batch
// at the start of the next buffer, so the commands of one frame take effect on the same output
// sample. Play position and state come back through atomics.
//
// Threads: Submit, SetTaps and the status readers belong to one producer thread (the main
// thread); Render belongs to one consumer thread (the audio thread, or the main thread for the
// offline device). Render never locks, allocates or makes system calls.
class Mixer {
  public:
    static constexpr int MaxVoices = 256;
    static constexpr std::size_t CommandCapacity = 8192;
    static constexpr int MaxTaps = 16;

    enum class VoiceState : std::uint8_t { Stopped = 0, Playing = 1, Paused = 2 };

    // `sampleRate` in frames per second, `channels` of the output.
    Mixer(int sampleRate, int channels);
    ~Mixer();
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    [[nodiscard]] int SampleRate() const { return _sampleRate; }
    [[nodiscard]] int Channels() const { return _channels; }

    // Main thread. Appends the batch (its last command must be EndBatch) or, when the ring has no
    // room for all of it, nothing; returns whether it went in.
    [[nodiscard]] bool Submit(std::span<const MixerCommand> batch);
    // Number of the last batch applied and rendered.
    [[nodiscard]] std::uint64_t AppliedBatch() const {
        return _appliedBatch.load(std::memory_order_acquire);
    }
    // Output sample index of the first frame of the next buffer (frames rendered so far).
    [[nodiscard]] std::int64_t RenderedFrames() const {
        return _renderedFrames.load(std::memory_order_acquire);
    }
    [[nodiscard]] VoiceState StateOf(int voice) const {
        return static_cast<VoiceState>(_status[voice].state.load(std::memory_order_acquire));
    }
    // Position in clip frames after the last buffer.
    [[nodiscard]] double PositionOf(int voice) const {
        return _status[voice].position.load(std::memory_order_acquire);
    }
    // Replaces the final-mix taps (at most MaxTaps; the rest are left out). Waits until a buffer
    // running on the audio thread is done, so a removed tap is never called after this returns.
    void SetTaps(std::span<FinalMixTap* const> taps);
    [[nodiscard]] PeakLimiter& Limiter() { return _limiter; }

    // Audio thread: applies the pending batches, mixes `frames` frames into `out` (overwritten,
    // interleaved), limits, and hands the result to the taps.
    void Render(float* out, int frames);

  private:
    struct Voice;
    // A scheduled restart of a voice that is sounding: the old clip plays on until its sample.
    struct Pending {
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        double step = 1.0;
        double position = 0.0;
        std::int64_t startAt = -1;
        int owner = -1;
        float volume = 1.0f;
        bool mute = false;
        bool loop = false;
    };
    struct Voice {
        Pending next;
        bool hasNext = false;
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        double step = 1.0;  // clip frames per output frame
        double position = 0.0;
        std::int64_t startAt = -1;
        int owner = -1;
        float volume = 1.0f;
        bool active = false;
        bool paused = false;
        bool mute = false;
        bool loop = false;
    };
    struct alignas(64) Status {
        std::atomic<std::uint8_t> state{0};
        std::atomic<double> position{0.0};
    };
    struct TapList {
        int count = 0;
        std::array<FinalMixTap*, MaxTaps> taps{};
    };

    void Apply(const MixerCommand& command);
    void StopVoice(int index);
    // Moves a voice on by `frames` output frames without sound; false when a one-shot clip ends.
    bool Skip(Voice& voice, double clipFrames);
    void MixVoice(Voice& voice, float* out, int frames, float gain, bool audible);
    // Mixes voice `index` into the first `frames` frames of a buffer that begins at output
    // sample `bufferStart`.
    void RenderVoice(int index, float* out, int frames, std::int64_t bufferStart);
    static void Install(Voice& voice, const Pending& play);

    int _sampleRate;
    int _channels;
    std::array<Voice, MaxVoices> _voices{};
    std::array<Status, MaxVoices> _status{};
    std::vector<MixerCommand> _ring;  // sized once; never resized
    alignas(64) std::atomic<std::uint64_t> _writeIndex{0};
    alignas(64) std::atomic<std::uint64_t> _readIndex{0};
    alignas(64) std::atomic<std::uint64_t> _appliedBatch{0};
    std::atomic<std::int64_t> _renderedFrames{0};
    std::uint64_t _pendingApplied = 0;
    std::atomic<TapList*> _taps{nullptr};
    std::atomic<std::uint64_t> _renderEpoch{0};  // odd while Render runs
    PeakLimiter _limiter;
};

}  // namespace engine
