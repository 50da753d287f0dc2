/*
 * Fades one music source in and out and plays interface sounds on a small pool of sources.
 * PlayMusic and StopMusic share the handle _tweenBGM and end the previous fade before starting
 * their own, so two fades never write the same volume. Effects go through PlayOneShot, which
 * checks the sound switch and then takes a source from GetAudioSoundFree.
 */
#include "game/stage/SoundManager.h"

#include "engine/tween/Tween.h"
#include "game/data/GlobalData.h"

void SoundManager::PlayMusic() {
    engine::AudioSource* music = audioSourceMusic.Get();
    if (!GlobalData::IsMusicOn() || bgMusic.empty() || !music) {
        return;
    }
    // Killing with completion runs the end action, so an interrupted fade-out first stops the
    // source before the track restarts.
    _tweenBGM.Kill();
    music->SetClip(bgMusic[0]);
    music->Play();
    engine::Ref<engine::AudioSource> ref(*music);
    // The target is copied, so changing volumeMusic during the fade has no effect on it. The fade
    // starts from the source's present volume, which is 0 after a finished StopMusic.
    const float target = volumeMusic;
    _tweenBGM = engine::Tween::To<float>([ref] { return ref ? ref->Volume() : 0.0f; },
                                         [ref](float v) {
                                             if (ref) {
                                                 ref->SetVolume(v);
                                             }
                                         },
                                         target, MusicFadeSeconds)
                    .SetTarget(*this)
                    .OnEnd([ref, target] {
                        if (ref) {
                            ref->SetVolume(target);
                        }
                    });
}

// The music switch is not consulted, so music can still be faded out after the switch has been
// turned off.
void SoundManager::StopMusic() {
    engine::AudioSource* music = audioSourceMusic.Get();
    if (!music) {
        return;
    }
    _tweenBGM.Kill();
    engine::Ref<engine::AudioSource> ref(*music);
    _tweenBGM = engine::Tween::To<float>([ref] { return ref ? ref->Volume() : 0.0f; },
                                         [ref](float v) {
                                             if (ref) {
                                                 ref->SetVolume(v);
                                             }
                                         },
                                         0.0f, MusicFadeSeconds)
                    .SetTarget(*this)
                    .OnEnd([ref] {
                        if (ref) {
                            ref->SetVolume(0.0f);
                            // The source stops only when the fade ends; stopping it earlier would
                            // cut the music off at once.
                            ref->Stop();
                        }
                    });
}

// Searches round the pool from the last used index, at most FreeSourceSteps steps. If all are busy
// the last one tried is returned and its sound is replaced: with 3 busy sources and index 0, the
// steps visit 1, 2, 0, 1, 2 and source 2 is taken. An empty pool or a dead entry gives nullptr,
// and PlayOneShot then plays nothing.
engine::AudioSource* SoundManager::GetAudioSoundFree() {
    if (audioSourceSounds.empty()) {
        return nullptr;
    }
    const int count = static_cast<int>(audioSourceSounds.size());
    // Brings the index back into range if the list has become shorter since the last call.
    _currentSound %= count;
    auto at = [this](int i) { return audioSourceSounds[static_cast<std::size_t>(i)].Get(); };
    engine::AudioSource* source = at(_currentSound);
    while (source && source->IsPlaying() && tryGetSound < FreeSourceSteps) {
        _currentSound = (_currentSound + 1) % count;
        source = at(_currentSound);
        ++tryGetSound;
    }
    tryGetSound = 0;
    if (source) {
        source->SetVolume(1.0f);
        source->SetLoop(false);
    }
    return source;
}

void SoundManager::PlayOneShot(const engine::AudioClipPtr& clip) {
    if (!GlobalData::IsSoundOn() || !clip) {
        return;
    }
    if (engine::AudioSource* source = GetAudioSoundFree()) {
        source->SetClip(clip);
        source->Play();
    }
}

void SoundManager::PlaySFXButtonUI() {
    PlayOneShot(sfxButtonUI);
}
void SoundManager::PlaySFXWin() {
    PlayOneShot(sfxWin);
}
void SoundManager::PlaySFXLose() {
    PlayOneShot(sfxLose);
}
void SoundManager::PlaySFXMiss() {
    PlayOneShot(sfxMissNote);
}
void SoundManager::PlaySFXButtonPlay() {
    PlayOneShot(sfxButtonPlay);
}

void SoundManager::PlayHapticSuccess() {
    if (!GlobalData::IsVibrateOn()) {
        return;
    }
    // The pulse is counted even when no haptic function is set, but not when vibration is off.
    ++_hapticPulses;
    if (HapticLightImpact) {
        HapticLightImpact();
    }
}
