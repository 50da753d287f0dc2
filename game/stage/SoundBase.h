#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/WorldRenderer.h"
#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Event.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/runtime/MultiSpineVisual.h"
#include "game/runtime/SpineAnim.h"

// One performer: the character a slot spawns for a sound, with one audio source and one visual.
// The stage tells it the output sample of each restart (SetScheduledStart, the loop boundary);
// without one a restart sounds with the frame. The stage may hand a restart's audio to the mixer
// ahead of the boundary (HandOverRestart); the restart at the loop start then only animates.
// A special loop schedules its own restarts from real-time periods counted from its first
// start, each handed over the same lead ahead.
// Main thread only; times in seconds, positions in output samples.
class SoundBase : public engine::Component {
  public:
    // Which restart the theme loop calls: PlaySoundLoop(), PlaySoundLoop(int),
    // PlaySoundLoop_Marble(int).
    enum class RestartKind { Plain, TwoState, TwoStateHalfClip };

    // Authored.
    engine::Ref<engine::RectTransform> m_RectTransform;
    engine::Ref<Kivo::Runtime::SpineAnim> spineAnim;              // visual kind 1
    engine::Ref<Kivo::Runtime::MultiSpineVisual> multiSpineAnim;  // visual kind 2
    engine::Ref<engine::UiImage> imgVisual;                       // visual kind 3
    engine::Ref<engine::Animator> anim3D;                         // visual kind 4
    engine::Ref<engine::WorldRenderer> renderer3D;
    std::vector<engine::Ref<engine::WorldRenderer>> renderer3Ds;
    engine::Ref<engine::AudioSource> audioSource;
    std::vector<engine::AudioClipPtr> _sounds;
    std::vector<std::string> _soundSpines;
    bool isLoopSpecial = false;
    float timeExit = 0.0f;
    bool isLoopSpine = true;
    bool isLogEventRat = false;
    bool isHasEvent = false;

    // Run time.
    std::function<void()> EventLoopSpecial;
    bool isStartSound = false;
    engine::Ref<AdmobNativeIntertitial> mrecInter;
    engine::TweenHandle delayCallTween;

    [[nodiscard]] engine::RectTransform* RectTransform() const { return m_RectTransform.Get(); }
    [[nodiscard]] engine::AudioSource* AudioSource() const { return audioSource.Get(); }

    void PlaySoundLoop();
    void PlaySoundLoop(int currentState);
    void PlaySoundLoop_Marble(int currentState);
    void PlaySoundLoop_1();
    void StopSound();
    void MuteSound();
    void UnmuteSound();
    void SetVolume(float volume);
    void ChangeColor(std::shared_ptr<engine::Material> value);
    [[nodiscard]] float ReturnPlaybackPerTotalTimeSound() const;

    // The next restart begins at this output sample (the loop boundary); -1: with the frame.
    // Consumed by that restart.
    void SetScheduledStart(std::int64_t outputSample) { _scheduledStart = outputSample; }
    // Sends now the audio of the restart of `kind` (with `currentState`) that the loop start
    // will call for output sample `outputSample`: the clip and position it will choose. That
    // restart, scheduled on the same sample, then sends nothing. Again for the same sample: no
    // effect; a special loop that already runs ignores it, as it ignores the restart.
    void HandOverRestart(RestartKind kind, int currentState, std::int64_t outputSample);
    // The output sample whose restart has been handed over and not yet made; -1: none.
    [[nodiscard]] std::int64_t HandedOverSample() const { return _handedOver.sample; }
    [[nodiscard]] int CurrentSoundIndex() const { return _currentSound; }
    [[nodiscard]] bool IsMute() const { return _isMute; }
    [[nodiscard]] bool IsSpecialLoopRunning() const { return _isPlaying; }
    [[nodiscard]] engine::AudioSource* CurrentSource() const;

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    // Plays `clip` from `position` at the scheduled sample.
    // Returns the output sample it begins at (-1: with the frame; no audio engine: -2).
    std::int64_t StartClip(const engine::AudioClipPtr& clip, float position);
    void Animate(const std::string& name1, const std::string& name2, const std::string& name4);
    void ScheduleSpecialStep(double periodSeconds);
    // Hands the special-loop step at output sample `target` to the mixer once the step before
    // it (at `previous`) has sounded, then makes the step on its sample.
    void HandOverSpecialStep(std::int64_t target, std::int64_t previous, double delaySeconds);
    // The clip index and start position (seconds) that a restart of `kind` would play.
    [[nodiscard]] std::pair<int, float> RestartChoice(RestartKind kind, int currentState) const;
    // Plays clip `index` from `position` at the scheduled sample, unless exactly that was handed
    // over already.
    void Restart(int index, float position);
    void HandOver(int index, float position, std::int64_t outputSample);
    void ForSources(const std::function<void(engine::AudioSource&)>& call) const;

    int _currentSound = 0;
    bool _isPlaying = false;
    bool _isMute = false;
    std::int64_t _scheduledStart = -1;
    struct HandedOver {
        std::int64_t sample = -1;
        int index = -1;
        float position = 0.0f;
    };
    HandedOver _handedOver;

    // Special loop: step k begins at _specialOrigin + k * _specialPeriod (output samples).
    std::int64_t _specialOrigin = -1;
    std::int64_t _specialSteps = 0;
    bool _inSpecialChain = false;

    std::map<const engine::AudioClip*, engine::AudioClipPtr> _tails;  // clip -> its second half

    engine::ListenerId _pauseListener = 0;
    engine::ListenerId _unpauseListener = 0;
};
