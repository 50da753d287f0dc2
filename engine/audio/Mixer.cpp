// Audio-thread code (Render and what it calls): no locks, allocations, system calls or logging.
// Submit and SetTaps run on the main thread.
#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

namespace engine {

Mixer::Mixer(int sampleRate, int channels)
    : _sampleRate(sampleRate), _channels(channels), _ring(CommandCapacity) {
    _limiter.Configure(sampleRate);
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
    std::uint64_t epoch = _renderEpoch.load(std::memory_order_seq_cst);
    if (epoch % 2 == 1) {
        while (_renderEpoch.load(std::memory_order_seq_cst) == epoch) {
            std::this_thread::yield();
        }
    }
    delete old;
}

void Mixer::StopVoice(int index) {
    Voice& voice = _voices[static_cast<std::size_t>(index)];
    voice.active = false;
    voice.hasNext = false;
    voice.paused = false;
    voice.position = 0.0;
    voice.startAt = -1;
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
    Voice& voice = _voices[command.voice];
    switch (command.type) {
        case MixerCommand::Type::Play: {
            Pending play;
            play.samples = command.samples;
            play.frames = command.frames;
            play.channels = std::max(1, command.channels);
            play.step = static_cast<double>(command.frequency) / _sampleRate;
            play.position = command.position;
            play.startAt = command.startAt;
            play.owner = command.owner;
            play.volume = command.volume;
            play.loop = command.flag;
            play.mute = command.mute;
            if (command.startAt >= 0 && voice.active && !voice.paused && voice.startAt < 0) {
                // A loop restart: keep the sounding clip up to the new start's sample.
                voice.next = play;
                voice.hasNext = true;
            } else {
                Install(voice, play);
            }
            break;
        }
        case MixerCommand::Type::Stop:
            StopVoice(index);
            for (int i = 0; i < MaxVoices; ++i) {
                if (_voices[static_cast<std::size_t>(i)].owner == index) {
                    StopVoice(i);
                    _voices[static_cast<std::size_t>(i)].owner = -1;
                }
            }
            break;
        case MixerCommand::Type::Pause:
            voice.paused = voice.active;
            break;
        case MixerCommand::Type::UnPause:
            voice.paused = false;
            break;
        case MixerCommand::Type::SetVolume:
            voice.volume = command.volume;
            break;
        case MixerCommand::Type::SetMute:
            voice.mute = command.flag;
            break;
        case MixerCommand::Type::SetLoop:
            voice.loop = command.flag;
            break;
        case MixerCommand::Type::Seek:
            voice.position = std::max(0.0, command.position);
            break;
        case MixerCommand::Type::EndBatch:
            break;
    }
}

void Mixer::Install(Voice& voice, const Pending& play) {
    voice.samples = play.samples;
    voice.frames = play.frames;
    voice.channels = play.channels;
    voice.step = play.step;
    voice.position = play.position;
    voice.startAt = play.startAt;
    voice.owner = play.owner;
    voice.volume = play.volume;
    voice.loop = play.loop;
    voice.mute = play.mute;
    voice.paused = false;
    voice.hasNext = false;
    voice.active = play.samples != nullptr && play.frames > 0;
}

bool Mixer::Skip(Voice& voice, double clipFrames) {
    voice.position += clipFrames;
    if (voice.position < static_cast<double>(voice.frames)) {
        return true;
    }
    if (!voice.loop) {
        return false;
    }
    voice.position = std::fmod(voice.position, static_cast<double>(voice.frames));
    return true;
}

void Mixer::MixVoice(Voice& voice, float* out, int frames, float gain, bool audible) {
    const int outChannels = _channels;
    const int inChannels = voice.channels;
    const double length = static_cast<double>(voice.frames);
    int done = 0;
    while (done < frames) {
        if (voice.position >= length) {
            if (!voice.loop) {
                voice.active = false;
                voice.position = 0.0;
                return;
            }
            voice.position = std::fmod(voice.position, length);
        }
        if (voice.step == 1.0 && voice.position == std::floor(voice.position)) {
            // Same rate as the output: whole frames, straight copy-add.
            auto start = static_cast<std::int64_t>(voice.position);
            int run = static_cast<int>(std::min<std::int64_t>(frames - done, voice.frames - start));
            if (audible) {
                const float* __restrict in = voice.samples + start * inChannels;
                float* __restrict target = out + static_cast<long>(done) * outChannels;
                if (inChannels == outChannels) {
                    const int count = run * outChannels;
                    for (int i = 0; i < count; ++i) {
                        target[i] += in[i] * gain;
                    }
                } else if (inChannels == 1) {
                    for (int f = 0; f < run; ++f) {
                        const float value = in[f] * gain;
                        for (int c = 0; c < outChannels; ++c) {
                            target[f * outChannels + c] += value;
                        }
                    }
                } else if (outChannels == 1) {
                    const float scale = gain / static_cast<float>(inChannels);
                    for (int f = 0; f < run; ++f) {
                        float sum = 0.0f;
                        for (int c = 0; c < inChannels; ++c) {
                            sum += in[f * inChannels + c];
                        }
                        target[f] += sum * scale;
                    }
                } else {
                    for (int f = 0; f < run; ++f) {
                        for (int c = 0; c < outChannels; ++c) {
                            target[f * outChannels + c] +=
                                in[f * inChannels + std::min(c, inChannels - 1)] * gain;
                        }
                    }
                }
            }
            voice.position += run;
            done += run;
            continue;
        }
        // Different rate (or a fractional seek): linear interpolation, frame by frame.
        while (done < frames && voice.position < length) {
            if (audible) {
                auto index = static_cast<std::int64_t>(voice.position);
                auto fraction = static_cast<float>(voice.position - static_cast<double>(index));
                std::int64_t next = index + 1 < voice.frames ? index + 1 : (voice.loop ? 0 : index);
                const float* a = voice.samples + index * inChannels;
                const float* b = voice.samples + next * inChannels;
                float* target = out + static_cast<long>(done) * outChannels;
                for (int c = 0; c < outChannels; ++c) {
                    int source = inChannels == 1 ? 0 : std::min(c, inChannels - 1);
                    target[c] += (a[source] + (b[source] - a[source]) * fraction) * gain;
                }
            }
            voice.position += voice.step;
            ++done;
        }
    }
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
            if (!Skip(voice, static_cast<double>(-relative) * voice.step)) {
                StopVoice(index);
                return;
            }
        } else {
            offset = static_cast<int>(relative);
        }
    }
    const float gain = voice.volume * (owner ? owner->volume : 1.0f);
    const bool audible = !voice.mute && !(owner && owner->mute) && gain != 0.0f;
    MixVoice(voice, out + static_cast<long>(offset) * _channels, frames - offset, gain, audible);
}

void Mixer::Render(float* out, int frames) {
    _renderEpoch.fetch_add(1, std::memory_order_seq_cst);
    const std::int64_t bufferStart = _renderedFrames.load(std::memory_order_relaxed);

    std::uint64_t read = _readIndex.load(std::memory_order_relaxed);
    const std::uint64_t write = _writeIndex.load(std::memory_order_acquire);
    while (read != write) {
        Apply(_ring[read % CommandCapacity]);
        ++read;
    }
    _readIndex.store(read, std::memory_order_release);

    std::memset(out, 0, sizeof(float) * static_cast<std::size_t>(frames) * _channels);
    for (int i = 0; i < MaxVoices; ++i) {
        Voice& voice = _voices[static_cast<std::size_t>(i)];
        if (voice.hasNext && !voice.paused) {
            const std::int64_t switchAt = voice.next.startAt - bufferStart;
            if (switchAt >= frames) {
                RenderVoice(i, out, frames, bufferStart);
                continue;
            }
            if (switchAt > 0) {
                RenderVoice(i, out, static_cast<int>(switchAt), bufferStart);
            }
            Install(voice, voice.next);
        }
        RenderVoice(i, out, frames, bufferStart);
    }

    _limiter.Process(out, frames, _channels);
    if (TapList* taps = _taps.load(std::memory_order_seq_cst)) {
        for (int i = 0; i < taps->count; ++i) {
            taps->taps[static_cast<std::size_t>(i)]->OnAudioFilterRead(out, frames * _channels,
                                                                       _channels);
        }
    }

    for (int i = 0; i < MaxVoices; ++i) {
        const Voice& voice = _voices[static_cast<std::size_t>(i)];
        VoiceState state = !voice.active  ? VoiceState::Stopped
                           : voice.paused ? VoiceState::Paused
                                          : VoiceState::Playing;
        _status[static_cast<std::size_t>(i)].position.store(voice.position,
                                                            std::memory_order_relaxed);
        _status[static_cast<std::size_t>(i)].state.store(static_cast<std::uint8_t>(state),
                                                         std::memory_order_relaxed);
    }
    _renderedFrames.store(bufferStart + frames, std::memory_order_release);
    _appliedBatch.store(_pendingApplied, std::memory_order_release);
    _renderEpoch.fetch_add(1, std::memory_order_seq_cst);
}

}  // namespace engine
