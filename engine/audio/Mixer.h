#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "engine/audio/BusCompressor.h"
#include "engine/audio/FinalMix.h"
#include "engine/audio/FinalMixTap.h"
#include "engine/audio/MixerCommand.h"
#include "engine/audio/PeakLimiter.h"
#include "engine/audio/RenderEpoch.h"

namespace engine {

// Mixes the voices into the output buffer. The main thread submits one batch of commands per
// frame through a lock-free single-producer ring; the audio thread applies every complete batch
// at the start of the next buffer, so the commands of one frame take effect on the same output
// sample. Play position and state come back through atomics.
//
// Gain changes of a sounding voice (volume, mute, stop, pause and unpause) glide over
// GainRampSeconds from the first sample of the buffer that applies them, so they never click. A
// stopped or paused voice reports its new state at once; its sound fades out on the side. A
// scheduled Play on a sounding voice is a hand-over: the old clip plays up to the new start's
// sample and the new one from it, sample-exact and at the same gain (loops are made to meet).
//
// Threads: Submit, SetTaps and the status readers belong to one producer thread (the main
// thread); Render belongs to one consumer thread (the audio thread, or the main thread for the
// offline device). Render never locks, allocates or makes system calls.
class Mixer {
  public:
    static constexpr int MaxVoices = 256;  // a multiple of 64 (the busy-voice bits)
    static constexpr std::size_t CommandCapacity = 8192;
    static constexpr int MaxTaps = 16;
    // Length of every gain glide; 5 ms is short enough to feel instant.
    static constexpr double GainRampSeconds = 0.005;
    // OldestPlayHeld of a voice that reads no clip.
    static constexpr std::uint64_t NoPlay = ~std::uint64_t{0};

    enum class VoiceState : std::uint8_t { Stopped = 0, Playing = 1, Paused = 2 };

    // `sampleRate` in frames per second, `channels` of the output.
    Mixer(int sampleRate, int channels, FinalMix finalMix = FinalMix::Game);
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
    // Smallest MixerCommand::play of the clips the voice may still read after the last buffer
    // (sounding, waiting for its scheduled sample or fading out), or NoPlay. A clip last played
    // before play number P is safe to free once this is at least P and the batch is applied.
    [[nodiscard]] std::uint64_t OldestPlayHeld(int voice) const {
        return _status[voice].oldestPlay.load(std::memory_order_acquire);
    }
    // Output frames of one gain glide at this mixer's rate.
    [[nodiscard]] int GainRampFrames() const { return _rampFrames; }
    // Starts that arrived after their scheduled sample (they start at once, in phase, that far
    // into the clip), and the largest such lateness in output frames. Only the audio thread
    // writes them; nothing logs on the audio thread, so the main thread reads and reports them.
    [[nodiscard]] std::uint64_t LateStarts() const {
        return _lateStarts.load(std::memory_order_relaxed);
    }
    [[nodiscard]] std::int64_t WorstLatenessFrames() const {
        return _worstLateness.load(std::memory_order_relaxed);
    }
    // Replaces the final-mix taps (at most MaxTaps; the rest are left out). Waits until a buffer
    // running on the audio thread is done, so a removed tap is never called after this returns.
    void SetTaps(std::span<FinalMixTap* const> taps);
    [[nodiscard]] PeakLimiter& Limiter() { return _limiter; }
    // Bypassed in a plain final mix.
    [[nodiscard]] BusCompressor& Compressor() { return _compressor; }

    // The game's final mix: a gentle compressor that brings a full stage near -14 LUFS, then a
    // limiter at -3.1 dBFS so that peaks between samples stay under -1 dBFS too.
    [[nodiscard]] static BusCompressor::Settings MasterBusSettings();
    static constexpr float MasterCeiling = 0.7f;
    static constexpr float MasterLimiterReleaseSeconds = 0.04f;
    // The limiter of a plain final mix, just under full scale.
    static constexpr float PlainCeiling = 0.98f;

    // Audio thread: applies the pending batches, mixes `frames` frames into `out` (overwritten,
    // interleaved), compresses, limits, and hands the result to the taps.
    void Render(float* out, int frames);

    // Steady voices are mixed up to GroupSize at a time, in one pass over the buffer, with the
    // same sums in the same order as one at a time. Off mixes every voice on its own: the
    // reference that tests and benches hold the grouped pass to. Set it before the first Render.
    static constexpr int GroupSize = 4;
    void SetVoiceGrouping(bool grouped) { _groupVoices = grouped; }

  private:
    // A clip being read: where, how fast, and which play started it.
    struct Sound {
        const float* samples = nullptr;
        std::int64_t frames = 0;
        int channels = 1;
        double step = 1.0;  // clip frames per output frame
        double position = 0.0;
        bool loop = false;
        std::uint64_t play = 0;
    };
    // The gain applied to a sound, gliding linearly towards `target` for `left` more frames.
    struct Ramp {
        float gain = 0.0f;
        float target = 0.0f;
        float step = 0.0f;
        int left = 0;
        // The gain of the next frame; the last frame of a glide lands exactly on the target.
        float Next() {
            if (left > 0) {
                --left;
                gain = left == 0 ? target : gain + step;
            }
            return gain;
        }
    };
    // A scheduled restart of a voice that is sounding: the old clip plays on until its sample.
    struct Pending {
        Sound sound;
        std::int64_t startAt = -1;
        int owner = -1;
        float volume = 1.0f;
        bool mute = false;
    };
    // The sound a voice had when it was stopped or paused, fading out on its own.
    struct Fade {
        bool active = false;
        Ramp ramp;
        Sound sound;
    };
    // What every buffer reads of every voice comes first, so that idle voices cost one line.
    struct Voice {
        bool active = false;
        bool paused = false;
        bool mute = false;
        bool snapGain = false;  // not heard since its Play: the first buffer takes the gain as is
        bool hasNext = false;
        int owner = -1;
        float volume = 1.0f;
        std::int64_t startAt = -1;
        Sound sound;
        Ramp ramp;
        Fade fade;
        Pending next;
    };
    struct alignas(64) Status {
        std::atomic<std::uint8_t> state{0};
        std::atomic<double> position{0.0};
        std::atomic<std::uint64_t> oldestPlay{NoPlay};
    };
    struct TapList {
        int count = 0;
        std::array<FinalMixTap*, MaxTaps> taps{};
    };
    // Steady sounds waiting to be added to the same run of the buffer in one pass.
    struct Group {
        std::array<const float*, GroupSize> in{};
        std::array<float, GroupSize> gain{};
        int count = 0;
        float* out = nullptr;
        int samples = 0;
    };

    void Apply(const MixerCommand& command);
    // Render visits only voices marked busy: those a command named since they were last idle,
    // and those sounding, fading or waiting for a hand-over.
    void MarkBusy(int index);
    void RenderBusyVoice(int index, float* out, int frames, std::int64_t bufferStart);
    void PublishStatus(int index);
    void StopVoice(int index);
    // Sends what the voice sounds into its fade, unless nothing of it is heard.
    void FadeOut(Voice& voice);
    void PauseVoice(int index);
    void UnPauseVoice(int index);
    // Moves a sound on by `clipFrames` without mixing; false when a one-shot clip ends.
    static bool Skip(Sound& sound, double clipFrames);
    // Mixes `frames` frames of the sound into `out` at the ramp's gain; false when a one-shot
    // clip ends. Whatever the group holds is added first, so the order of the sums stays.
    bool MixSound(Sound& sound, Ramp& ramp, float* out, int frames);
    // Puts a sound at a steady gain, at the output's rate and channels, that does not reach its
    // clip's end in these frames into the group instead of mixing it now; false when it is not
    // such a sound (nothing changed then).
    bool TryGroup(Sound& sound, const Ramp& ramp, float* out, int frames);
    void FlushGroup();
    // Mixes voice `index` into the first `frames` frames of a buffer that begins at output
    // sample `bufferStart`.
    void RenderVoice(int index, float* out, int frames, std::int64_t bufferStart);
    void Glide(Ramp& ramp, float target) const;
    static void Install(Voice& voice, const Pending& play);
    void NoteLateStart(std::int64_t frames);

    int _sampleRate;
    int _channels;
    int _rampFrames;
    std::array<Voice, MaxVoices> _voices{};
    std::array<Status, MaxVoices> _status{};
    std::vector<MixerCommand> _ring;  // sized once; never resized
    alignas(64) std::atomic<std::uint64_t> _writeIndex{0};
    alignas(64) std::atomic<std::uint64_t> _readIndex{0};
    alignas(64) std::atomic<std::uint64_t> _appliedBatch{0};
    std::atomic<std::int64_t> _renderedFrames{0};
    std::atomic<std::uint64_t> _lateStarts{0};
    std::atomic<std::int64_t> _worstLateness{0};
    std::uint64_t _pendingApplied = 0;
    std::atomic<TapList*> _taps{nullptr};
    RenderEpoch _renderEpoch;  // a pass is one Render
    Group _group;
    bool _groupVoices = true;
    std::array<std::uint64_t, MaxVoices / 64> _busy{};  // one bit a voice
    BusCompressor _compressor;
    PeakLimiter _limiter;
};

}  // namespace engine
