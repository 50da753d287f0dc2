/*
 * Turns calls on a source into mixer commands for one voice, and answers state queries without
 * waiting for the audio thread. The voice is acquired by the first play or one-shot through Bind
 * and kept across stops until OnDestroy. Each command sent records its batch in _lastBatch; until
 * the mixer has applied that batch, queries answer from _expectedState and _expectedPosition,
 * afterwards from the mixer itself. Volume, mute, loop and the start position are also stored
 * here, so they can be set before a voice exists.
 */
#include "engine/audio/AudioSource.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Debug.h"

namespace engine {

AudioEngine* AudioSource::Bound() const {
    AudioEngine* audio = AudioEngine::TryCurrent();
    // A voice number means something only on the engine that gave it out, so after an engine
    // change the serial mismatch makes the source count as unbound and Bind acquires anew.
    if (!audio || audio->Serial() != _audioSerial || _voice < 0) {
        return nullptr;
    }
    return audio;
}

AudioEngine* AudioSource::Bind() {
    if (AudioEngine* audio = Bound()) {
        return audio;
    }
    AudioEngine* audio = AudioEngine::TryCurrent();
    if (!audio) {
        return nullptr;
    }
    // On failure _voice stays negative, so the next play or one-shot tries again.
    _voice = audio->AcquireVoice();
    if (_voice < 0) {
        Debug::LogWarning("Too many audio sources: '" + GetGameObject().GetName() +
                          "' stays silent");
        return nullptr;
    }
    // Set before the sends below, because SendSimple goes through Bound and would drop them on a
    // stale serial.
    _audioSerial = audio->Serial();
    _lastBatch = 0;
    _expectedState = State::Stopped;
    // A reused voice still holds its last owner's settings; one-shots read them from here.
    SendSimple(static_cast<int>(MixerCommand::Type::Stop), 0.0f, false, 0.0);
    SendSimple(static_cast<int>(MixerCommand::Type::SetVolume), _volume, false, 0.0);
    SendSimple(static_cast<int>(MixerCommand::Type::SetMute), 0.0f, _mute, 0.0);
    SendSimple(static_cast<int>(MixerCommand::Type::SetLoop), 0.0f, _loop, 0.0);
    return audio;
}

bool AudioSource::Pending(AudioEngine& audio) const {
    // With _lastBatch 12, an applied batch of 11 is pending and 12 is not.
    return audio.GetMixer().AppliedBatch() < _lastBatch;
}

double AudioSource::ClipFramesOf(double seconds) const {
    return _clip ? seconds * _clip->Frequency() : 0.0;
}

void AudioSource::SetClip(AudioClipPtr clip) {
    if (clip == _clip) {
        return;
    }
    // A new clip ends the old one, as it would on any player.
    if (_expectedState != State::Stopped) {
        // Has to come before the swap. _expectedState stays Playing when a clip runs out by
        // itself, so this can also reach a voice that has already finished.
        Stop();
    }
    _clip = std::move(clip);
    // The position counts frames of the old clip.
    _startPosition.reset();
}

void AudioSource::SendSimple(int type, float volume, bool flag, double position) {
    AudioEngine* audio = Bound();
    if (!audio) {
        return;
    }
    MixerCommand command;
    command.type = static_cast<MixerCommand::Type>(type);
    command.voice = static_cast<std::uint32_t>(_voice);
    command.volume = volume;
    command.flag = flag;
    command.position = position;
    _lastBatch = audio->Send(command);
}

void AudioSource::SetVolume(float volume) {
    _volume = std::max(0.0f, volume);
    // Sends nothing while unbound; the stored value then goes out in Bind.
    SendSimple(static_cast<int>(MixerCommand::Type::SetVolume), _volume, false, 0.0);
}

void AudioSource::SetMute(bool mute) {
    _mute = mute;
    SendSimple(static_cast<int>(MixerCommand::Type::SetMute), 0.0f, mute, 0.0);
}

void AudioSource::SetLoop(bool loop) {
    _loop = loop;
    SendSimple(static_cast<int>(MixerCommand::Type::SetLoop), 0.0f, loop, 0.0);
}

void AudioSource::Play() {
    // -1 stands for no scheduled sample; PlayScheduled clamps to 0 or more, so its samples cannot
    // be taken for it.
    StartAt(-1);
}

void AudioSource::PlayScheduled(std::int64_t outputSample) {
    StartAt(std::max<std::int64_t>(0, outputSample));
}

void AudioSource::PlayScheduled(AudioClipPtr clip, std::int64_t outputSample) {
    if (clip != _clip) {
        // No Stop here: the mixer hands the voice over from the sounding clip on the sample.
        _clip = std::move(clip);
        _startPosition.reset();
    }
    PlayScheduled(outputSample);
}

std::int64_t AudioSource::PlayAtGameTime(double gameTime) {
    AudioEngine* audio = AudioEngine::TryCurrent();
    if (!audio) {
        return -1;
    }
    // Clamped here as well, so the returned sample is the one scheduled and -1 is left to mean no
    // engine. The sample is returned even if StartAt gives up for lack of a clip or voice.
    const std::int64_t sample = std::max<std::int64_t>(0, audio->OutputSampleAt(gameTime));
    PlayScheduled(sample);
    return sample;
}

void AudioSource::StartAt(std::int64_t outputSample) {
    if (!_clip) {
        Debug::LogWarning("AudioSource on '" + GetGameObject().GetName() +
                          "' has no clip to play; set one with SetClip first");
        return;
    }
    AudioEngine* audio = Bind();
    if (!audio) {
        return;
    }
    double position = std::clamp(_startPosition.value_or(0.0), 0.0,
                                 static_cast<double>(std::max<std::int64_t>(0, _clip->Samples())));
    // Good for one play only: the next one begins at 0 unless SetTime is called again.
    _startPosition.reset();
    // The command carries a bare pointer to the samples, so the engine is handed the clip itself
    // before the command goes out.
    audio->KeepClip(_voice, _clip);
    MixerCommand play;
    play.type = MixerCommand::Type::Play;
    play.voice = static_cast<std::uint32_t>(_voice);
    play.samples = _clip->Data().data();
    play.frames = _clip->Samples();
    play.channels = _clip->Channels();
    play.frequency = _clip->Frequency();
    play.startAt = outputSample;
    play.position = position;
    play.volume = _volume;
    play.flag = _loop;
    play.mute = _mute;
    _lastBatch = audio->Send(play);
    // An empty clip has nothing to sound, so IsPlaying answers false even while the command is
    // pending.
    _expectedState = _clip->Samples() > 0 ? State::Playing : State::Stopped;
    _expectedPosition = position;
}

void AudioSource::Stop() {
    _startPosition.reset();
    if (AudioEngine* audio = Bound()) {
        MixerCommand stop;
        stop.type = MixerCommand::Type::Stop;
        stop.voice = static_cast<std::uint32_t>(_voice);
        _lastBatch = audio->Send(stop);
    }
    _expectedState = State::Stopped;
    _expectedPosition = 0.0;
}

void AudioSource::Pause() {
    AudioEngine* audio = Bound();
    if (!audio || !IsPlaying()) {
        return;
    }
    // Read before the send: afterwards the command is pending and Time would return the old
    // _expectedPosition.
    _expectedPosition = ClipFramesOf(Time());
    SendSimple(static_cast<int>(MixerCommand::Type::Pause), 0.0f, false, 0.0);
    _expectedState = State::Paused;
}

void AudioSource::UnPause() {
    AudioEngine* audio = Bound();
    if (!audio || !IsPaused()) {
        return;
    }
    SendSimple(static_cast<int>(MixerCommand::Type::UnPause), 0.0f, false, 0.0);
    _expectedState = State::Playing;
}

bool AudioSource::IsPlaying() const {
    AudioEngine* audio = Bound();
    if (!audio) {
        return false;
    }
    if (Pending(*audio)) {
        return _expectedState == State::Playing;
    }
    return audio->GetMixer().StateOf(_voice) == Mixer::VoiceState::Playing;
}

bool AudioSource::IsPaused() const {
    AudioEngine* audio = Bound();
    if (!audio) {
        return false;
    }
    if (Pending(*audio)) {
        return _expectedState == State::Paused;
    }
    return audio->GetMixer().StateOf(_voice) == Mixer::VoiceState::Paused;
}

std::int64_t AudioSource::TimeSamples() const {
    AudioEngine* audio = Bound();
    double frames = 0.0;
    // A stopped source, bound or not, reports where the next play will begin, so SetTime can be
    // read back at once.
    if (!audio) {
        frames = _startPosition.value_or(0.0);
    } else if (Pending(*audio)) {
        frames =
            _expectedState == State::Stopped ? _startPosition.value_or(0.0) : _expectedPosition;
    } else if (audio->GetMixer().StateOf(_voice) == Mixer::VoiceState::Stopped) {
        frames = _startPosition.value_or(0.0);
    } else {
        frames = audio->GetMixer().PositionOf(_voice);
    }
    return static_cast<std::int64_t>(frames);
}

float AudioSource::Time() const {
    if (!_clip) {
        return 0.0f;
    }
    return static_cast<float>(static_cast<double>(TimeSamples()) / _clip->Frequency());
}

void AudioSource::SetTime(float seconds) {
    if (!_clip) {
        return;
    }
    // For a 3 second clip at 44100 Hz, SetTime(10) gives 441000 frames, cut to 132300.
    double frames = std::clamp(ClipFramesOf(seconds), 0.0, static_cast<double>(_clip->Samples()));
    if (IsPlaying() || IsPaused()) {
        SendSimple(static_cast<int>(MixerCommand::Type::Seek), 0.0f, false, frames);
        _expectedPosition = frames;
    } else {
        _startPosition = frames;
    }
}

void AudioSource::PlayOneShot(const AudioClipPtr& clip, float volumeScale) {
    // Needs no clip of the source's own, but does need a voice, whose volume and mute Bind has
    // already sent.
    AudioEngine* audio = Bind();
    if (!audio || !clip) {
        return;
    }
    audio->PlayOneShot(_voice, clip, std::max(0.0f, volumeScale));
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::OnDestroy() {
    if (AudioEngine* audio = Bound()) {
        audio->ReleaseVoice(_voice);
    }
    // Makes Bound return nullptr from here on, so a later call cannot command a voice that was
    // given back.
    _voice = -1;
}

}  // namespace engine
