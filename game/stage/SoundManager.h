#pragma once

#include <functional>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "game/runtime/ResourceAttribute.h"
#include "game/runtime/Singleton.h"

// Menu music, interface sounds and the haptic pulse, obeying the music, sound and vibration
// switches. Made from the prefab under the resource path "SoundManager" when none is in the
// scene, and kept across scene changes. Main thread only; fades in seconds.
class SoundManager : public Kivo::Runtime::Singleton<SoundManager> {
  public:
    static constexpr Kivo::Runtime::ResourceAttribute Resource{"SoundManager"};
    static constexpr int FreeSourceSteps = 5;
    static constexpr float MusicFadeSeconds = 0.5f;

    float volumeMusic = 1.0f;
    engine::Ref<engine::AudioSource> audioSourceMusic;
    std::vector<engine::AudioClipPtr> bgMusic;
    std::vector<engine::Ref<engine::AudioSource>> audioSourceSounds;
    engine::AudioClipPtr sfxButtonUI;
    engine::AudioClipPtr sfxWin;
    engine::AudioClipPtr sfxLose;
    engine::AudioClipPtr sfxButtonPlay;
    engine::AudioClipPtr sfxMissNote;

    int tryGetSound = 0;

    // Stands in for the haptics library's light-impact preset: runs once per pulse (tests and
    // the headless app count or log it). Unset: the pulse is only counted.
    static inline std::function<void()> HapticLightImpact;

    void PlayMusic();
    void StopMusic();
    engine::AudioSource* GetAudioSoundFree();
    void PlayOneShot(const engine::AudioClipPtr& clip);
    void PlaySFXButtonUI();
    void PlaySFXWin();
    void PlaySFXLose();
    void PlaySFXMiss();
    void PlaySFXButtonPlay();
    void PlayHapticSuccess();

    [[nodiscard]] int HapticPulses() const { return _hapticPulses; }
    [[nodiscard]] int CurrentSoundIndex() const { return _currentSound; }

  private:
    engine::TweenHandle _tweenBGM;
    int _currentSound = 0;
    int _hapticPulses = 0;
};
