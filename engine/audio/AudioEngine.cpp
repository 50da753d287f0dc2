/*
 * Gathers the game thread's sound commands into numbered batches for the mixer and ties game time
 * to output samples. In each frame BeginFrame plans the frame's samples and moves the anchor, Send
 * appends commands, and PublishFrame closes and submits the batch, renders if the device is
 * offline, then reclaims. Voices and replaced clips are returned by comparing their batch and play
 * numbers with what the mixer reports, because the audio thread may still be reading them after
 * the game has let go.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/audio/OfflineAudioDevice.h"
#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"

namespace engine {

namespace {

AudioEngine* g_current = nullptr;
std::uint64_t g_nextSerial = 1;

}  // namespace

std::string_view ToString(AudioDeviceKind kind) {
    switch (kind) {
        case AudioDeviceKind::Auto:
            return "auto";
        case AudioDeviceKind::Sdl:
            return "sdl";
        case AudioDeviceKind::Null:
            return "null";
        case AudioDeviceKind::Offline:
            return "offline";
    }
    return "auto";
}

// Compares against ToString, so the names are spelled in one place. The match is exact: "SDL"
// gives nullopt.
std::optional<AudioDeviceKind> ParseAudioDeviceKind(std::string_view text) {
    for (auto kind : {AudioDeviceKind::Auto, AudioDeviceKind::Sdl, AudioDeviceKind::Null,
                      AudioDeviceKind::Offline}) {
        if (text == ToString(kind)) {
            return kind;
        }
    }
    return std::nullopt;
}

AudioEngine::AudioEngine(AudioSettings settings) : _settings(settings) {
    if (g_current) {
        throw std::logic_error("Only one engine::AudioEngine may exist at a time");
    }
    std::string error;
    // Order of attempts: the requested device, then the default output of the same kind if a name
    // was given, then the null device for Sdl and Auto. A null or offline device that does not
    // open throws instead.
    if (!OpenDevice(settings, error)) {
        const bool sdl =
            settings.device == AudioDeviceKind::Sdl || settings.device == AudioDeviceKind::Auto;
        AudioSettings fallback = settings;
        std::string ignored;
        fallback.deviceName.clear();
        // Without a name this would repeat the attempt that just failed, so it is skipped. The
        // second reason goes to ignored so that the message keeps the first.
        if (!settings.deviceName.empty() && OpenDevice(fallback, ignored)) {
            Debug::LogWarning("The sound device '" + settings.deviceName + "' did not open (" +
                              error + "); the game plays through the default one");
        } else if (!sdl) {
            throw std::invalid_argument("Audio device cannot open: " + error);
        } else {
            Debug::LogWarning("No usable sound device (" + error +
                              "); the game plays on without sound through the null device");
            fallback.device = AudioDeviceKind::Null;
            if (!OpenDevice(fallback, error)) {
                throw std::invalid_argument("Audio device cannot open: " + error);
            }
        }
        // Records what really opened, so DeviceName reports the default and Reopen starts from
        // working settings.
        _settings = fallback;
    }
    // Rate and channels come from the opened device, which may have granted something other than
    // the settings asked for.
    _mixer = std::make_unique<Mixer>(_device->SampleRate(), _device->Channels(), settings.finalMix);
    _voiceClips.resize(Mixer::MaxVoices);
    // Filled from the highest number down, so AcquireVoice, which takes from the back, hands out
    // voice 0 first.
    for (int voice = Mixer::MaxVoices - 1; voice >= 0; --voice) {
        _freeVoices.push_back(voice);
    }
    _batch.reserve(256);
    _serial = g_nextSerial++;
    g_current = this;

    if (Engine* engine = Engine::TryCurrent()) {
        _engineSerial = engine->Serial();
        _startHook = engine->AddPhaseHook(FramePhase::FrameStart, [this] {
            const TimeState& time = Engine::Current().GetTime();
            BeginFrame(time.unscaledTime, time.time, time.timeScale);
        });
        _publishHook = engine->AddPhaseHook(FramePhase::AudioPublish, [this] { PublishFrame(); });
        _anchorGameTime = engine->GetTime().time;
    }
    // Comes last because the device may call Render from its own thread from here on, so the mixer
    // must be complete.
    _device->Start(*_mixer);
}

bool AudioEngine::OpenDevice(const AudioSettings& settings, std::string& error) {
    std::unique_ptr<AudioDevice> device;
    OfflineAudioDevice* offline = nullptr;
    if (settings.device == AudioDeviceKind::Offline) {
        auto made = std::make_unique<OfflineAudioDevice>();
        offline = made.get();
        device = std::move(made);
    } else if (settings.device == AudioDeviceKind::Null) {
        device = MakeNullAudioDevice();
    } else {
        device = MakeSdlAudioDevice();
    }
    if (!device->Open(settings, error)) {
        return false;
    }
    // In the constructor there is no mixer yet and the granted format is accepted. On a reopen the
    // mixer's rate is fixed, and another rate would change pitch and timing.
    if (_mixer && (device->SampleRate() != _mixer->SampleRate() ||
                   device->Channels() != _mixer->Channels())) {
        error = "the device plays " + std::to_string(device->SampleRate()) + " Hz, " +
                std::to_string(device->Channels()) + " channels instead of " +
                std::to_string(_mixer->SampleRate()) + " Hz, " + std::to_string(_mixer->Channels());
        return false;
    }
    // Assigned only after every check, so a failed attempt leaves _device and _offline untouched.
    _device = std::move(device);
    _offline = offline;
    return true;
}

std::vector<std::string> AudioEngine::OutputDeviceNames() const {
    switch (_device->Kind()) {
        case AudioDeviceKind::Null:
            return {NullDeviceName};
        case AudioDeviceKind::Offline:
            return {OfflineDeviceName};
        default:
            return SdlOutputDeviceNames();
    }
}

bool AudioEngine::Reopen(const std::string& deviceName, int bufferFrames, std::string& error) {
    AudioSettings wanted = _settings;
    wanted.device = _device->Kind();  // an "auto" run stays on what it got
    wanted.sampleRate = _mixer->SampleRate();
    wanted.channels = _mixer->Channels();
    wanted.allowFormatChange = false;
    // Copied before the new name and buffer size go in, so it still describes the output that was
    // playing.
    AudioSettings previous = wanted;
    wanted.deviceName = deviceName;
    wanted.bufferFrames = bufferFrames;

    // The old output closes first: a sound card may take one client at a time.
    _device->Stop();
    _device.reset();
    _offline = nullptr;
    bool opened = OpenDevice(wanted, error);
    if (opened) {
        _settings = wanted;
    } else {
        // The fallback attempts write here, so error still tells the caller why the requested
        // output failed.
        std::string ignored;
        if (!OpenDevice(previous, ignored)) {
            previous.deviceName.clear();
            if (!OpenDevice(previous, ignored)) {
                previous.device = AudioDeviceKind::Null;
                if (!OpenDevice(previous, ignored)) {
                    throw std::logic_error("The null audio device did not open: " + ignored);
                }
            }
        }
        _settings = previous;
    }
    _device->Start(*_mixer);
    return opened;
}

AudioEngine::~AudioEngine() {
    // Must come first: once Stop returns, Render no longer runs, so the mixer and the clips can be
    // destroyed.
    _device->Stop();
    // Hook ids belong to the engine that gave them out; the serial check avoids removing hooks
    // from a later one.
    if (Engine* engine = Engine::TryCurrent(); engine && engine->Serial() == _engineSerial) {
        engine->RemovePhaseHook(_startHook);
        engine->RemovePhaseHook(_publishHook);
    }
    g_current = nullptr;
}

AudioEngine* AudioEngine::TryCurrent() {
    return g_current;
}

AudioEngine& AudioEngine::Current() {
    if (!g_current) {
        throw std::logic_error(
            "No engine::AudioEngine exists; make one (tests: with AudioDeviceKind::Offline) "
            "before playing sounds");
    }
    return *g_current;
}

// At 48000 Hz and time scale 2, a moment 0.5 s of game time after the anchor is 0.25 s away in
// real time, so it lands 12000 samples later.
std::int64_t AudioEngine::OutputSampleAt(double gameTime) const {
    double scale = _timeScale > 0.0f ? static_cast<double>(_timeScale) : 1.0;
    double offset = (gameTime - _anchorGameTime) / scale * _mixer->SampleRate();
    return _anchorSample + std::llround(offset);
}

void AudioEngine::BeginFrame(double unscaledTime, double gameTime, float timeScale) {
    // A negative base means no frame has begun. The first frame becomes the base and so plans 0
    // samples.
    if (_baseUnscaledTime < 0.0) {
        _baseUnscaledTime = unscaledTime;
    }
    // From the total real time, so rounding never loses or adds a sample over a long run.
    auto planned = static_cast<std::int64_t>(
        std::llround((unscaledTime - _baseUnscaledTime) * _mixer->SampleRate()));
    // At 144 frames a second and 48000 Hz the running totals are 333, 667 and 1000, giving frames
    // of 333, 334 and 333 samples. If the time steps back, the frame gets 0 samples and the total
    // keeps its highest value, so no stretch is planned twice.
    _frameSamples = static_cast<long>(std::max<std::int64_t>(0, planned - _plannedFrames));
    _plannedFrames = std::max(planned, _plannedFrames);
    _anchorGameTime = gameTime;
    _timeScale = timeScale;

    const std::int64_t cursor = _mixer->RenderedFrames();
    if (_offline) {
        // PublishFrame renders this frame's samples later, so the first sample after them is the
        // cursor plus their count.
        _anchorSample = cursor + _frameSamples;
        return;
    }
    // Real-time devices: move on smoothly by the frame's length, but stay within a few buffers
    // ahead of what the device has mixed.
    const std::int64_t buffer = _device->BufferFrames();
    std::int64_t anchor = _anchorSample + _frameSamples;
    // With 512-frame buffers, an 800-sample frame and the cursor at 10000, anchors from 10800 to
    // 14896 are kept. Anything outside, as after a stall, is reset to 11312, one buffer past the
    // lower limit.
    if (anchor < cursor + _frameSamples || anchor > cursor + _frameSamples + 8 * buffer) {
        anchor = cursor + _frameSamples + buffer;
    }
    _anchorSample = anchor;
}

// Play numbers rise across all voices; KeepClip and Reclaim use them to tell which plays may read
// an old clip.
std::uint64_t AudioEngine::Send(MixerCommand command) {
    command.batch = _buildingBatch;
    if (command.type == MixerCommand::Type::Play) {
        command.play = _nextPlay++;
    }
    _batch.push_back(command);
    _batchHasCommands = true;
    return _buildingBatch;
}

void AudioEngine::PublishFrame() {
    if (_batchHasCommands) {
        MixerCommand end;
        end.type = MixerCommand::Type::EndBatch;
        end.batch = _buildingBatch;
        _batch.push_back(end);
        // On failure only the end marker is taken off and the batch number stays, so later
        // commands join the same batch and the numbers Send already returned remain right.
        if (_mixer->Submit(_batch)) {
            _batch.clear();
            _batchHasCommands = false;
            ++_buildingBatch;
        } else {
            // The ring is full (the audio thread is stalled): keep the batch whole for later.
            _batch.pop_back();
        }
    }
    // Rendering follows the submit so that this frame's commands are queued before its samples are
    // mixed. Zeroing the count keeps a second publish in the same frame from rendering them again.
    if (_offline) {
        _offline->Render(_frameSamples, _betweenOfflineBuffers);
        _frameSamples = 0;
    }
    Reclaim();
}

void AudioEngine::RenderOffline(long frames) {
    if (!_offline) {
        throw std::logic_error("RenderOffline needs the offline audio device");
    }
    // The frame's plan is set aside so that PublishFrame submits commands without rendering it,
    // then restored for the frame's own publish.
    long planned = _frameSamples;
    _frameSamples = 0;
    PublishFrame();
    _offline->Render(frames, _betweenOfflineBuffers);
    _frameSamples = planned;
}

void AudioEngine::Reclaim() {
    const std::uint64_t applied = _mixer->AppliedBatch();
    // A scheduled hand-over keeps reading the old clip for buffers after its batch is applied.
    std::erase_if(_retiringClips, [&](const RetiringClip& entry) {
        // Both conditions are needed. If the clip was replaced when the next play number was 7,
        // plays up to 6 may read it, so it stays while the voice still holds play 6 or an older
        // one.
        return entry.batch <= applied &&
               _mixer->OldestPlayHeld(entry.voice) >= entry.firstLaterPlay;
    });
    // A released voice goes back to the pool once its fade-out has ended too.
    std::erase_if(_retiringVoices, [&](const auto& entry) {
        if (entry.second > applied || _mixer->OldestPlayHeld(entry.first) != Mixer::NoPlay) {
            return false;
        }
        _freeVoices.push_back(entry.first);
        return true;
    });
    // Nobody releases a one-shot's voice, so this is where it returns to the pool. Its clip stays
    // in _voiceClips until then and is dropped directly, without passing through the retiring
    // list.
    std::erase_if(_oneShots, [&](const auto& entry) {
        if (entry.second > applied || _mixer->OldestPlayHeld(entry.first) != Mixer::NoPlay) {
            return false;
        }
        _voiceClips[static_cast<std::size_t>(entry.first)].reset();
        _freeVoices.push_back(entry.first);
        return true;
    });
}

int AudioEngine::AcquireVoice() {
    if (_freeVoices.empty()) {
        return -1;
    }
    int voice = _freeVoices.back();
    _freeVoices.pop_back();
    return voice;
}

// Out-of-range numbers are ignored, so the -1 of a failed AcquireVoice may be passed in. The voice
// is not free yet: it waits in _retiringVoices with the batch that carries its Stop.
void AudioEngine::ReleaseVoice(int voice) {
    if (voice < 0 || voice >= Mixer::MaxVoices) {
        return;
    }
    MixerCommand stop;
    stop.type = MixerCommand::Type::Stop;
    stop.voice = static_cast<std::uint32_t>(voice);
    std::uint64_t batch = Send(stop);
    KeepClip(voice, nullptr);
    _retiringVoices.emplace_back(voice, batch);
}

void AudioEngine::KeepClip(int voice, AudioClipPtr clip) {
    auto& held = _voiceClips[static_cast<std::size_t>(voice)];
    // Replaying the same clip retires nothing, since the voice goes on holding it.
    if (held == clip) {
        return;
    }
    if (held) {
        // _nextPlay is the number the coming Play will get, which is why this must run before that
        // Play is sent; otherwise the new play would count as a reader of the old clip.
        _retiringClips.push_back({std::move(held), voice, _buildingBatch, _nextPlay});
    }
    held = std::move(clip);
}

void AudioEngine::PlayOneShot(int ownerVoice, const AudioClipPtr& clip, float volume) {
    // An empty clip returns before a voice is taken.
    if (!clip || clip->Samples() == 0) {
        return;
    }
    int voice = AcquireVoice();
    if (voice < 0) {
        Debug::LogWarning("Too many sounds at once: a one-shot of '" + clip->Name() +
                          "' was left out");
        return;
    }
    KeepClip(voice, clip);
    MixerCommand play;
    play.type = MixerCommand::Type::Play;
    play.voice = static_cast<std::uint32_t>(voice);
    play.owner = ownerVoice;
    // The command carries a bare pointer into the clip's samples; the KeepClip call above keeps
    // them alive while the voice plays.
    play.samples = clip->Data().data();
    play.frames = clip->Samples();
    play.channels = clip->Channels();
    play.frequency = clip->Frequency();
    play.volume = volume;
    // Stored with its batch number because, until the Play is applied, the voice holds no play and
    // would look finished to Reclaim.
    _oneShots.emplace_back(voice, Send(play));
}

void AudioEngine::AddTap(FinalMixTap& tap) {
    // Taps are compared by address, so adding one twice has no effect. The mixer is given the
    // whole list after each change.
    if (std::find(_taps.begin(), _taps.end(), &tap) == _taps.end()) {
        _taps.push_back(&tap);
        _mixer->SetTaps(_taps);
    }
}

// An unknown tap is ignored and the mixer's list is left alone.
void AudioEngine::RemoveTap(FinalMixTap& tap) {
    auto it = std::find(_taps.begin(), _taps.end(), &tap);
    if (it != _taps.end()) {
        _taps.erase(it);
        _mixer->SetTaps(_taps);
    }
}

}  // namespace engine
