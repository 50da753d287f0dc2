#include "game/stage/SoundBase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"

namespace {

const engine::Color kGrey{0.5f, 0.5f, 0.5f, 1.0f};
const engine::Color kWhite{1.0f, 1.0f, 1.0f, 1.0f};

const std::string& NameAt(const std::vector<std::string>& names, int index) {
    static const std::string none;
    if (index < 0 || index >= static_cast<int>(names.size())) {
        return none;
    }
    return names[static_cast<std::size_t>(index)];
}

}  // namespace

void SoundBase::Start() {
    _currentSound = 0;
    if (AdsManager* ads = AdsManager::instance.Get()) {
        mrecInter = ads->nativeIntertitial;
    }
    if (AdmobNativeIntertitial* inter = mrecInter.Get()) {
        engine::Ref<SoundBase> self(*this);
        _pauseListener = inter->OnPauseEvent.AddListener([self] {
            if (SoundBase* live = self.Get()) {
                live->ForSources([](engine::AudioSource& source) { source.Pause(); });
            }
        });
        _unpauseListener = inter->OnUnpauseEvent.AddListener([self] {
            if (SoundBase* live = self.Get()) {
                live->ForSources([](engine::AudioSource& source) { source.UnPause(); });
            }
        });
    }
}

void SoundBase::OnDestroy() {
    if (AdmobNativeIntertitial* inter = mrecInter.Get()) {
        inter->OnPauseEvent.RemoveListener(_pauseListener);
        inter->OnUnpauseEvent.RemoveListener(_unpauseListener);
    }
    delayCallTween.Kill();
}

void SoundBase::ForSources(const std::function<void(engine::AudioSource&)>& call) const {
    if (engine::AudioSource* main = audioSource.Get()) {
        call(*main);
    }
}

engine::AudioSource* SoundBase::CurrentSource() const {
    return audioSource.Get();
}

std::int64_t SoundBase::StartClip(const engine::AudioClipPtr& clip, float position) {
    // A restart scheduled on a sounding source keeps the previous clip up to the new start, so
    // back-to-back loops meet on the boundary sample with nothing lost or doubled.
    const std::int64_t at = _scheduledStart;
    _scheduledStart = -1;
    engine::AudioSource* source = audioSource.Get();
    if (!source || !clip) {
        return -2;
    }
    engine::AudioClipPtr play = clip;
    if (position > 0.0f) {
        // A seek on a sounding source would move the clip that is still finishing its loop, so a
        // start part-way in plays the clip's tail as a clip of its own, made once.
        auto& tail = _tails[clip.get()];
        if (!tail) {
            const auto from = std::min<std::int64_t>(
                clip->Samples(), std::llround(static_cast<double>(position) * clip->Frequency()));
            std::vector<float> data(clip->Data().begin() + from * clip->Channels(),
                                    clip->Data().end());
            tail = engine::AudioClip::Create(clip->Name() + "@tail", std::move(data),
                                             clip->Channels(), clip->Frequency());
        }
        play = tail;
    }
    source->SetClip(play);
    if (at >= 0) {
        source->PlayScheduled(at);
    } else {
        source->Play();
    }
    isStartSound = true;
    return engine::AudioEngine::TryCurrent() ? at : -2;
}

void SoundBase::Animate(const std::string& name1, const std::string& name2,
                        const std::string& name4) {
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        if (_isMute) {
            spine->ClearAllSpineAnimation();
        } else if (spine->AnimationState() && !name1.empty()) {
            spine->SetSpineAnimation(0, name1, isLoopSpine, nullptr);
        }
        return;
    }
    if (Kivo::Runtime::MultiSpineVisual* multi = multiSpineAnim.Get()) {
        if (_isMute) {
            multi->ClearAllSpineAnimation();
        } else if (!name2.empty()) {
            multi->SetSpineAnimation(name2, true);
        }
        return;
    }
    if (imgVisual) {
        return;  // a still picture has nothing to restart
    }
    if (engine::Animator* animator = anim3D.Get()) {
        animator->SetBool(name1, !_isMute);
        if (animator->HasState(name4)) {
            animator->Play(name4, 0, 0.0f);
        }
    }
}

void SoundBase::PlaySoundLoop() {
    if (isLoopSpecial) {
        if (!_isPlaying) {
            _isPlaying = true;
            PlaySoundLoop_1();
        }
        _scheduledStart = -1;
        return;
    }
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    const int index = _currentSound;
    StartClip(_sounds[static_cast<std::size_t>(index)], 0.0f);
    const std::string& name = NameAt(_soundSpines, index);
    Animate(name, name, name);
    _currentSound = (_currentSound + 1) % static_cast<int>(_sounds.size());
}

void SoundBase::PlaySoundLoop_1() {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    if (!_inSpecialChain) {
        // A fresh chain: its steps are counted from this first start, so real-time delays never
        // add up to drift. Without a boundary to start on it begins after this frame's audio.
        if (audio && _scheduledStart < 0) {
            _scheduledStart = audio->OutputSampleNow();
        }
        _specialOrigin = audio ? _scheduledStart : -1;
        _specialSteps = 0;
    }
    _inSpecialChain = false;
    const int index = _currentSound;
    const engine::AudioClipPtr& clip = _sounds[static_cast<std::size_t>(index)];
    StartClip(clip, 0.0f);
    if (isHasEvent && EventLoopSpecial) {
        EventLoopSpecial();
    }
    const std::string& name = NameAt(_soundSpines, index);
    Animate(name, name, name);
    _currentSound = (_currentSound + 1) % static_cast<int>(_sounds.size());
    ScheduleSpecialStep(timeExit != 0.0f ? timeExit : (clip ? clip->Length() : 0.0f));
}

void SoundBase::ScheduleSpecialStep(double periodSeconds) {
    delayCallTween.Kill();
    if (periodSeconds <= 0.0) {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    double delay = periodSeconds;
    std::int64_t target = -1;
    if (audio && _specialOrigin >= 0) {
        const int rate = audio->OutputSampleRate();
        ++_specialSteps;
        target = _specialOrigin + _specialSteps * std::llround(periodSeconds * rate);
        // Wake a little early: a start scheduled ahead keeps the old clip up to its sample, one
        // that is late would lose its first samples.
        delay = static_cast<double>(target - audio->OutputSampleNow()) / rate - 0.02;
        delay = std::max(0.0, delay);
    }
    engine::Ref<SoundBase> self(*this);
    delayCallTween = engine::Tween::DelayedCall(
        static_cast<float>(delay),
        [self, target] {
            if (SoundBase* live = self.Get()) {
                live->_scheduledStart = target;
                live->_inSpecialChain = target >= 0;
                live->PlaySoundLoop_1();
            }
        },
        true);
}

void SoundBase::PlaySoundLoop(int currentState) {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    _currentSound = currentState < static_cast<int>(_sounds.size()) ? currentState : 0;
    StartClip(_sounds[static_cast<std::size_t>(_currentSound)], 0.0f);
    Animate(NameAt(_soundSpines, currentState), NameAt(_soundSpines, _currentSound),
            NameAt(_soundSpines, _currentSound));
}

void SoundBase::PlaySoundLoop_Marble(int currentState) {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    _currentSound = currentState < static_cast<int>(_sounds.size()) ? currentState : 0;
    const engine::AudioClipPtr& clip = _sounds[static_cast<std::size_t>(_currentSound)];
    float position = 0.0f;
    if (isLoopSpecial && currentState != 0 && clip) {
        position = clip->Length() / 2.0f;
    }
    StartClip(clip, position);
    Animate(NameAt(_soundSpines, currentState), NameAt(_soundSpines, currentState),
            NameAt(_soundSpines, _currentSound));
}

void SoundBase::StopSound() {
    ForSources([](engine::AudioSource& source) { source.Stop(); });
    delayCallTween.Kill();
}

void SoundBase::MuteSound() {
    _isMute = true;
    ForSources([](engine::AudioSource& source) { source.SetMute(true); });
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        spine->ClearAllSpineAnimation();
        spine->SetColor(kGrey);
    } else if (Kivo::Runtime::MultiSpineVisual* multi = multiSpineAnim.Get()) {
        multi->ClearAllSpineAnimation();
        multi->SetColor(kGrey);
    } else if (engine::UiImage* image = imgVisual.Get()) {
        image->SetColor(kGrey);
    } else if (engine::Animator* animator = anim3D.Get()) {
        animator->SetBool(NameAt(_soundSpines, _currentSound), false);
        if (engine::WorldRenderer* renderer = renderer3D.Get()) {
            renderer->GetMaterial().SetColor(kGrey);
        }
        for (auto& ref : renderer3Ds) {
            if (engine::WorldRenderer* renderer = ref.Get()) {
                renderer->GetMaterial().SetColor(kGrey);
            }
        }
    }
}

void SoundBase::UnmuteSound() {
    _isMute = false;
    // Read before the unmute goes out: until the audio thread has taken a change, the source
    // answers with the position of its last play.
    engine::AudioSource* current = CurrentSource();
    const float audioTime = current ? current->Time() : 0.0f;
    ForSources([](engine::AudioSource& source) { source.SetMute(false); });
    if (_currentSound < 0) {
        _currentSound = 0;
    }
    const std::string& name = NameAt(_soundSpines, _currentSound);
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        spine->SetColor(kWhite);
        engine::AnimationState* state = spine->AnimationState();
        if (state && state->Data().FindAnimation(name)) {
            // Time scale held at 0 while the track time is set, so the pose lands on the audio.
            state->SetTimeScale(0.0f);
            spine->SetSpineAnimation(name, false, audioTime);
            state->SetTimeScale(1.0f);
        }
    } else if (Kivo::Runtime::MultiSpineVisual* multi = multiSpineAnim.Get()) {
        multi->SetColor(kWhite);
        multi->SetSpineAnimation(name, false, audioTime);
    } else if (engine::UiImage* image = imgVisual.Get()) {
        image->SetColor(kWhite);
    } else if (engine::Animator* animator = anim3D.Get()) {
        if (engine::WorldRenderer* renderer = renderer3D.Get()) {
            renderer->GetMaterial().SetColor(kWhite);
        }
        for (auto& ref : renderer3Ds) {
            if (engine::WorldRenderer* renderer = ref.Get()) {
                renderer->GetMaterial().SetColor(kWhite);
            }
        }
        const float length = animator->GetCurrentStateInfo(0).length;
        animator->SetBool(name, true);
        const float normalized = length > 0.0f ? std::fmod(audioTime, length) / length : 0.0f;
        if (animator->HasState(name)) {
            animator->Play(name, 0, normalized);
        }
    }
}

void SoundBase::SetVolume(float volume) {
    ForSources([volume](engine::AudioSource& source) { source.SetVolume(volume); });
}

void SoundBase::ChangeColor(std::shared_ptr<engine::Material> value) {
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        if (auto* graphic = spine->GetGameObject().GetComponent<engine::SkeletonGraphic>()) {
            graphic->SetMaterial(std::move(value));
        }
    }
}

float SoundBase::ReturnPlaybackPerTotalTimeSound() const {
    engine::AudioSource* source = CurrentSource();
    if (!source || !source->IsPlaying() || !source->Clip()) {
        return 0.0f;
    }
    const float length = source->Clip()->Length();
    return length > 0.0f ? source->Time() / length : 0.0f;
}
