// Audio-thread code (Render and what it calls): no locks, allocations, system calls or logging.
// Submit and SetTaps run on the main thread.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// Output channel `c` of one input frame, mapped as AddScaled maps whole runs.
inline float ChannelOf(const float* frame, int inChannels, int outChannels, int c) {
    if (inChannels == outChannels) {
        return frame[c];
    }
    if (inChannels == 1) {
        return frame[0];
    }
    if (outChannels == 1) {
        float sum = 0.0f;
        for (int k = 0; k < inChannels; ++k) {
            sum += frame[k];
        }
        return sum / static_cast<float>(inChannels);
    }
    return frame[std::min(c, inChannels - 1)];
}

// Adds `frames` frames of `in` times `gain` to `out`: the steady-gain path, kept tight.
void AddScaled(const float* __restrict in, float* __restrict out, int frames, int inChannels,
               int outChannels, float gain) {
    if (inChannels == outChannels) {
        const int count = frames * outChannels;
        for (int i = 0; i < count; ++i) {
            out[i] += in[i] * gain;
        }
    } else if (inChannels == 1) {
        for (int f = 0; f < frames; ++f) {
            const float value = in[f] * gain;
            for (int c = 0; c < outChannels; ++c) {
                out[f * outChannels + c] += value;
            }
        }
    } else if (outChannels == 1) {
        const float scale = gain / static_cast<float>(inChannels);
        for (int f = 0; f < frames; ++f) {
            float sum = 0.0f;
            for (int c = 0; c < inChannels; ++c) {
                sum += in[f * inChannels + c];
            }
            out[f] += sum * scale;
        }
    } else {
        for (int f = 0; f < frames; ++f) {
            for (int c = 0; c < outChannels; ++c) {
                out[f * outChannels + c] += in[f * inChannels + std::min(c, inChannels - 1)] * gain;
            }
        }
    }
}

// Adds `frames` frames of `in` to `out` at a gain that moves by `step` every frame, starting
// one step after `gain`. The gains go to a small table first, so the adds stay plain loops.
void AddGliding(const float* __restrict in, float* __restrict out, int frames, int inChannels,
                int outChannels, float gain, float step) {
    constexpr int Chunk = 64;
    std::array<float, Chunk> gains{};
    for (int first = 0; first < frames; first += Chunk) {
        const int count = std::min(Chunk, frames - first);
        for (int f = 0; f < count; ++f) {
            gains[static_cast<std::size_t>(f)] = gain + step * static_cast<float>(first + f + 1);
        }
        const float* from = in + static_cast<long>(first) * inChannels;
        float* to = out + static_cast<long>(first) * outChannels;
        if (inChannels == 2 && outChannels == 2) {
            for (int f = 0; f < count; ++f) {
                to[2 * f] += from[2 * f] * gains[static_cast<std::size_t>(f)];
                to[2 * f + 1] += from[2 * f + 1] * gains[static_cast<std::size_t>(f)];
            }
        } else if (inChannels == 1) {
            for (int f = 0; f < count; ++f) {
                const float value = from[f] * gains[static_cast<std::size_t>(f)];
                for (int c = 0; c < outChannels; ++c) {
                    to[f * outChannels + c] += value;
                }
            }
        } else {
            for (int f = 0; f < count; ++f) {
                for (int c = 0; c < outChannels; ++c) {
                    to[f * outChannels + c] +=
                        ChannelOf(from + f * inChannels, inChannels, outChannels, c) *
                        gains[static_cast<std::size_t>(f)];
                }
            }
        }
    }
}

// out[i] + in[0][i] * gain[0] + in[1][i] * gain[1] + ... summed left to right: the same sums
// as N calls of AddScaled, with one pass over `out` instead of N.
template <int N>
void AddScaledGroup(const std::array<const float*, Mixer::GroupSize>& in,
                    const std::array<float, Mixer::GroupSize>& gain, float* out, int samples) {
    int i = 0;
#if defined(__SSE2__)
    __m128 gains[N];  // NOLINT: a std::array of __m128 drops its alignment attribute
    for (int k = 0; k < N; ++k) {
        gains[k] = _mm_set1_ps(gain[static_cast<std::size_t>(k)]);
    }
    for (; i + 4 <= samples; i += 4) {
        __m128 sum = _mm_loadu_ps(out + i);
        for (int k = 0; k < N; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            sum = _mm_add_ps(sum, _mm_mul_ps(_mm_loadu_ps(in[kk] + i), gains[k]));
        }
        _mm_storeu_ps(out + i, sum);
    }
#endif
    for (; i < samples; ++i) {
        float sum = out[i];
        for (int k = 0; k < N; ++k) {
            const auto kk = static_cast<std::size_t>(k);
            sum += in[kk][i] * gain[kk];
        }
        out[i] = sum;
    }
}

}  // namespace

Mixer::Mixer(int sampleRate, int channels, FinalMix finalMix)
    : _sampleRate(sampleRate),
      _channels(channels),
      _rampFrames(std::max(1, static_cast<int>(std::lround(sampleRate * GainRampSeconds)))),
      _ring(CommandCapacity) {
    _compressor.Configure(sampleRate, MasterBusSettings());
    _compressor.SetBypass(finalMix == FinalMix::Plain);
    if (finalMix == FinalMix::Game) {
        // The compressor does the levelling; the limiter only shaves the first moment of a hit
        // and lets go quickly, so it never holds the stage down between hits.
        _limiter.Configure(sampleRate, MasterCeiling, MasterLimiterReleaseSeconds);
    } else {
        _limiter.Configure(sampleRate, PlainCeiling);
    }
}

BusCompressor::Settings Mixer::MasterBusSettings() {
    BusCompressor::Settings settings;
    // The mean square is slow enough to follow the stage rather than each hit, so a lone sound
    // stays below the knee and is only raised; the peak path takes the hits of a full stage
    // that stand far out of it, before the limiter has to.
    settings.thresholdDb = -23.0f;
    settings.ratio = 2.0f;
    settings.kneeDb = 10.0f;
    settings.makeUpDb = 8.5f;
    settings.detectorSeconds = 0.1f;
    settings.crestDb = 12.0f;
    settings.peakReleaseSeconds = 0.05f;
    settings.attackSeconds = 0.005f;
    settings.releaseSeconds = 0.3f;
    return settings;
}

Mixer::~Mixer() {
    delete _taps.exchange(nullptr);
}

bool Mixer::Submit(std::span<const MixerCommand> batch) {
    std::uint64_t write = _writeIndex.load(std::memory_order_relaxed);
    std::uint64_t read = _readIndex.load(std::memory_order_acquire);
    if (batch.size() > CommandCapacity - (write - read)) {
        return false;
    }
    for (const MixerCommand& command : batch) {
        _ring[write % CommandCapacity] = command;
        ++write;
    }
    // Only whole batches become visible, so the audio thread never applies half a frame.
    _writeIndex.store(write, std::memory_order_release);
    return true;
}

void Mixer::SetTaps(std::span<FinalMixTap* const> taps) {
    auto* list = new TapList();
    for (FinalMixTap* tap : taps) {
        if (list->count < MaxTaps) {
            list->taps[static_cast<std::size_t>(list->count++)] = tap;
        }
    }
    TapList* old = _taps.exchange(list, std::memory_order_seq_cst);
    // A buffer in progress may still hold the old list: wait for it to end before freeing.
    _renderEpoch.WaitForPass();
    delete old;
}

void Mixer::FadeOut(Voice& voice) {
    const bool ownerHolds =
        voice.owner >= 0 && _voices[static_cast<std::size_t>(voice.owner)].paused;
    // Only what has been heard fades: a start still waiting, a paused voice or a muted one has
    // nothing to let go of.
    if (!voice.active || voice.paused || ownerHolds || voice.startAt >= 0 || voice.snapGain ||
        (voice.ramp.gain == 0.0f && voice.ramp.left == 0)) {
        return;
    }
    // A fade still running from an earlier stop is cut; it is already part-way down.
    voice.fade.sound = voice.sound;
    voice.fade.ramp.gain = voice.ramp.gain;
    voice.fade.ramp.target = 0.0f;
    voice.fade.ramp.step = -voice.ramp.gain / static_cast<float>(_rampFrames);
    voice.fade.ramp.left = _rampFrames;
    voice.fade.active = true;
}

void Mixer::MarkBusy(int index) {
    _busy[static_cast<std::size_t>(index) / 64] |= std::uint64_t{1} << (index % 64);
}

void Mixer::StopVoice(int index) {
    MarkBusy(index);
    Voice& voice = _voices[static_cast<std::size_t>(index)];
    FadeOut(voice);
    voice.active = false;
    voice.hasNext = false;
    voice.paused = false;
    voice.sound.position = 0.0;
    voice.startAt = -1;
}

void Mixer::PauseVoice(int index) {
    MarkBusy(index);
    Voice& voice = _voices[static_cast<std::size_t>(index)];
    if (!voice.active) {
        voice.paused = false;
        return;
    }
    if (voice.paused) {
        return;
    }
    // The one-shots go quiet with their owner; all of them glide back in on UnPause.
    for (Voice& shot : _voices) {
        if (shot.owner == index && shot.active) {
            FadeOut(shot);
            shot.ramp = Ramp{};
        }
    }
    FadeOut(voice);
    voice.ramp = Ramp{};
    voice.paused = true;
}

void Mixer::UnPauseVoice(int index) {
    MarkBusy(index);
    _voices[static_cast<std::size_t>(index)].paused = false;
}

void Mixer::Apply(const MixerCommand& command) {
    if (command.type == MixerCommand::Type::EndBatch) {
        _pendingApplied = command.batch;
        return;
    }
    if (command.voice >= static_cast<std::uint32_t>(MaxVoices)) {
        return;
    }
    int index = static_cast<int>(command.voice);
    MarkBusy(index);
    Voice& voice = _voices[command.voice];
    switch (command.type) {
        case MixerCommand::Type::Play: {
            Pending play;
            play.sound.samples = command.samples;
            play.sound.frames = command.frames;
            play.sound.channels = std::max(1, command.channels);
            play.sound.step = static_cast<double>(command.frequency) / _sampleRate;
            play.sound.position = command.position;
            play.sound.loop = command.flag;
            play.sound.play = command.play;
            play.startAt = command.startAt;
            play.owner = command.owner;
            play.volume = command.volume;
            play.mute = command.mute;
            if (command.startAt >= 0 && voice.active && !voice.paused && voice.startAt < 0) {
                // A hand-over: keep the sounding clip up to the new start's sample. A later
                // scheduled play replaces this one.
                voice.next = play;
                voice.hasNext = true;
            } else {
                Install(voice, play);
                voice.snapGain = true;
            }
            break;
        }
        case MixerCommand::Type::Stop:
            // One-shots first: they must see whether their owner was holding them.
            for (int i = 0; i < MaxVoices; ++i) {
                if (_voices[static_cast<std::size_t>(i)].owner == index) {
                    StopVoice(i);
                    _voices[static_cast<std::size_t>(i)].owner = -1;
                }
            }
            StopVoice(index);
            break;
        case MixerCommand::Type::Pause:
            PauseVoice(index);
            break;
        case MixerCommand::Type::UnPause:
            UnPauseVoice(index);
            break;
        // Changes that come while a hand-over waits hold for the clip that takes over too.
        case MixerCommand::Type::SetVolume:
            voice.volume = command.volume;
            voice.next.volume = command.volume;
            break;
        case MixerCommand::Type::SetMute:
            voice.mute = command.flag;
            voice.next.mute = command.flag;
            break;
        case MixerCommand::Type::SetLoop:
            voice.sound.loop = command.flag;
            voice.next.sound.loop = command.flag;
            break;
        case MixerCommand::Type::Seek:
            voice.sound.position = std::max(0.0, command.position);
            break;
        case MixerCommand::Type::EndBatch:
            break;
    }
}

void Mixer::Install(Voice& voice, const Pending& play) {
    voice.sound = play.sound;
    voice.startAt = play.startAt;
    voice.owner = play.owner;
    voice.volume = play.volume;
    voice.mute = play.mute;
    voice.paused = false;
    voice.hasNext = false;
    voice.active = play.sound.samples != nullptr && play.sound.frames > 0;
}

void Mixer::Glide(Ramp& ramp, float target) const {
    if (target == ramp.target && (ramp.left > 0 || ramp.gain == target)) {
        return;
    }
    ramp.target = target;
    ramp.step = (target - ramp.gain) / static_cast<float>(_rampFrames);
    ramp.left = _rampFrames;
}

void Mixer::NoteLateStart(std::int64_t frames) {
    _lateStarts.fetch_add(1, std::memory_order_relaxed);
    if (frames > _worstLateness.load(std::memory_order_relaxed)) {
        _worstLateness.store(frames, std::memory_order_relaxed);
    }
}

bool Mixer::Skip(Sound& sound, double clipFrames) {
    sound.position += clipFrames;
    if (sound.position < static_cast<double>(sound.frames)) {
        return true;
    }
    if (!sound.loop) {
        return false;
    }
    sound.position = std::fmod(sound.position, static_cast<double>(sound.frames));
    return true;
}

bool Mixer::TryGroup(Sound& sound, const Ramp& ramp, float* out, int frames) {
    if (!_groupVoices || ramp.left != 0 || sound.step != 1.0 || sound.channels != _channels ||
        !(sound.position < static_cast<double>(sound.frames)) ||
        sound.position != std::floor(sound.position)) {
        return false;
    }
    const auto start = static_cast<std::int64_t>(sound.position);
    if (start + frames > sound.frames) {
        return false;  // its loop seam falls in this buffer: MixSound wraps it
    }
    if (ramp.gain == 0.0f) {
        sound.position += frames;  // silent: it only moves on, and the group goes on too
        return true;
    }
    const int samples = frames * _channels;
    if (_group.count > 0 && (_group.out != out || _group.samples != samples)) {
        FlushGroup();
    }
    _group.out = out;
    _group.samples = samples;
    _group.in[static_cast<std::size_t>(_group.count)] = sound.samples + start * _channels;
    _group.gain[static_cast<std::size_t>(_group.count)] = ramp.gain;
    if (++_group.count == GroupSize) {
        FlushGroup();
    }
    sound.position += frames;  // as MixSound moves it
    return true;
}

void Mixer::FlushGroup() {
    switch (_group.count) {
        case 1:
            AddScaledGroup<1>(_group.in, _group.gain, _group.out, _group.samples);
            break;
        case 2:
            AddScaledGroup<2>(_group.in, _group.gain, _group.out, _group.samples);
            break;
        case 3:
            AddScaledGroup<3>(_group.in, _group.gain, _group.out, _group.samples);
            break;
        case 4:
            AddScaledGroup<4>(_group.in, _group.gain, _group.out, _group.samples);
            break;
        default:
            break;
    }
    _group.count = 0;
}

bool Mixer::MixSound(Sound& sound, Ramp& ramp, float* out, int frames) {
    if (_group.count > 0) {
        FlushGroup();
    }
    const int outChannels = _channels;
    const int inChannels = sound.channels;
    const double length = static_cast<double>(sound.frames);
    // Silent and staying so: the position moves on, nothing is added.
    const bool audible = ramp.left > 0 || ramp.gain != 0.0f;
    int done = 0;
    while (done < frames) {
        if (sound.position >= length) {
            if (!sound.loop) {
                return false;
            }
            sound.position = std::fmod(sound.position, length);
        }
        if (sound.step == 1.0 && sound.position == std::floor(sound.position)) {
            // Same rate as the output: whole frames, straight copy-add.
            auto start = static_cast<std::int64_t>(sound.position);
            int run = static_cast<int>(std::min<std::int64_t>(frames - done, sound.frames - start));
            if (audible) {
                const float* in = sound.samples + start * inChannels;
                float* target = out + static_cast<long>(done) * outChannels;
                const int gliding = std::min(run, ramp.left);
                if (gliding > 0) {
                    AddGliding(in, target, gliding, inChannels, outChannels, ramp.gain, ramp.step);
                    ramp.left -= gliding;
                    ramp.gain = ramp.left == 0 ? ramp.target : ramp.gain + ramp.step * gliding;
                }
                AddScaled(in + gliding * inChannels, target + gliding * outChannels, run - gliding,
                          inChannels, outChannels, ramp.gain);
            }
            sound.position += run;
            done += run;
            continue;
        }
        // Different rate (or a fractional seek): linear interpolation, frame by frame.
        while (done < frames && sound.position < length) {
            if (audible) {
                const float gain = ramp.Next();
                auto index = static_cast<std::int64_t>(sound.position);
                auto fraction = static_cast<float>(sound.position - static_cast<double>(index));
                std::int64_t next = index + 1 < sound.frames ? index + 1 : (sound.loop ? 0 : index);
                const float* a = sound.samples + index * inChannels;
                const float* b = sound.samples + next * inChannels;
                float* target = out + static_cast<long>(done) * outChannels;
                for (int c = 0; c < outChannels; ++c) {
                    int source = inChannels == 1 ? 0 : std::min(c, inChannels - 1);
                    target[c] += (a[source] + (b[source] - a[source]) * fraction) * gain;
                }
            }
            sound.position += sound.step;
            ++done;
        }
    }
    return true;
}

void Mixer::RenderVoice(int index, float* out, int frames, std::int64_t bufferStart) {
    Voice& voice = _voices[static_cast<std::size_t>(index)];
    if (!voice.active) {
        return;
    }
    const Voice* owner =
        voice.owner >= 0 ? &_voices[static_cast<std::size_t>(voice.owner)] : nullptr;
    if (voice.paused || (owner && owner->paused)) {
        return;
    }
    int offset = 0;
    if (voice.startAt >= 0) {
        const std::int64_t relative = voice.startAt - bufferStart;
        if (relative >= frames) {
            return;  // scheduled for a later buffer
        }
        voice.startAt = -1;
        if (relative < 0) {
            // Late: start now, as far into the clip as it would be had it begun on time.
            NoteLateStart(-relative);
            if (!Skip(voice.sound, static_cast<double>(-relative) * voice.sound.step)) {
                voice.active = false;  // a one-shot already over: nothing of it is heard
                voice.sound.position = 0.0;
                return;
            }
        } else {
            offset = static_cast<int>(relative);
        }
    }
    const bool audible = !voice.mute && !(owner && owner->mute);
    const float target = audible ? voice.volume * (owner ? owner->volume : 1.0f) : 0.0f;
    if (voice.snapGain) {
        // A fresh start begins at its gain: the clip's own attack is what is heard.
        voice.ramp = Ramp{target, target, 0.0f, 0};
        voice.snapGain = false;
    } else {
        Glide(voice.ramp, target);
    }
    float* at = out + static_cast<long>(offset) * _channels;
    if (TryGroup(voice.sound, voice.ramp, at, frames - offset)) {
        return;
    }
    if (!MixSound(voice.sound, voice.ramp, at, frames - offset)) {
        voice.active = false;
        voice.sound.position = 0.0;
    }
}

void Mixer::RenderBusyVoice(int i, float* out, int frames, std::int64_t bufferStart) {
    Voice& voice = _voices[static_cast<std::size_t>(i)];
    if (voice.fade.active) {
        const bool more = MixSound(voice.fade.sound, voice.fade.ramp, out,
                                   std::min(frames, voice.fade.ramp.left));
        voice.fade.active = more && voice.fade.ramp.left > 0;
    }
    const bool ownerHolds =
        voice.owner >= 0 && _voices[static_cast<std::size_t>(voice.owner)].paused;
    if (voice.paused || ownerHolds) {
        // Held: its scheduled starts wait with it, so it resumes in step with itself.
        if (voice.startAt >= 0) {
            voice.startAt += frames;
        }
        if (voice.hasNext) {
            voice.next.startAt += frames;
        }
        return;
    }
    if (voice.hasNext) {
        const std::int64_t switchAt = voice.next.startAt - bufferStart;
        if (switchAt >= frames) {
            RenderVoice(i, out, frames, bufferStart);
            return;
        }
        if (switchAt > 0) {
            RenderVoice(i, out, static_cast<int>(switchAt), bufferStart);
        }
        // The gain carries over: the clips meet on the sample, at one level.
        Install(voice, voice.next);
    }
    RenderVoice(i, out, frames, bufferStart);
}

void Mixer::PublishStatus(int i) {
    const Voice& voice = _voices[static_cast<std::size_t>(i)];
    VoiceState state = !voice.active  ? VoiceState::Stopped
                       : voice.paused ? VoiceState::Paused
                                      : VoiceState::Playing;
    std::uint64_t oldest = NoPlay;
    if (voice.active) {
        oldest = voice.sound.play;
    }
    if (voice.hasNext) {
        oldest = std::min(oldest, voice.next.sound.play);
    }
    if (voice.fade.active) {
        oldest = std::min(oldest, voice.fade.sound.play);
    }
    Status& status = _status[static_cast<std::size_t>(i)];
    status.position.store(voice.sound.position, std::memory_order_relaxed);
    status.state.store(static_cast<std::uint8_t>(state), std::memory_order_relaxed);
    status.oldestPlay.store(oldest, std::memory_order_relaxed);
}

void Mixer::Render(float* out, int frames) {
    _renderEpoch.Enter();
    const std::int64_t bufferStart = _renderedFrames.load(std::memory_order_relaxed);

    std::uint64_t read = _readIndex.load(std::memory_order_relaxed);
    const std::uint64_t write = _writeIndex.load(std::memory_order_acquire);
    while (read != write) {
        Apply(_ring[read % CommandCapacity]);
        ++read;
    }
    _readIndex.store(read, std::memory_order_release);

    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * _channels);
    // Busy voices only, in index order (the order of the sums).
    for (std::size_t word = 0; word < _busy.size(); ++word) {
        for (std::uint64_t bits = _busy[word]; bits != 0; bits &= bits - 1) {
            RenderBusyVoice(static_cast<int>(word * 64) + std::countr_zero(bits), out, frames,
                            bufferStart);
        }
    }

    FlushGroup();
    _compressor.Process(out, frames, _channels);
    _limiter.Process(out, frames, _channels);
    if (TapList* taps = _taps.load(std::memory_order_seq_cst)) {
        for (int i = 0; i < taps->count; ++i) {
            taps->taps[static_cast<std::size_t>(i)]->OnAudioFilterRead(out, frames * _channels,
                                                                       _channels);
        }
    }

    // Busy voices only, in index order; one that is idle once its state is out needs no visit
    // until a command names it.
    for (std::size_t word = 0; word < _busy.size(); ++word) {
        for (std::uint64_t bits = _busy[word]; bits != 0; bits &= bits - 1) {
            const int i = static_cast<int>(word * 64) + std::countr_zero(bits);
            const Voice& voice = _voices[static_cast<std::size_t>(i)];
            PublishStatus(i);
            if (!voice.active && !voice.fade.active && !voice.hasNext) {
                _busy[word] &= ~(std::uint64_t{1} << (i % 64));
            }
        }
    }
    _renderedFrames.store(bufferStart + frames, std::memory_order_release);
    _appliedBatch.store(_pendingApplied, std::memory_order_release);
    _renderEpoch.Leave();
}

}  // namespace engine
