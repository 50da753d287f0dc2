/*
 * Plays one performer's clips and keeps its picture in step with them. At a loop start a
 * PlaySoundLoop variant picks the sound, Restart passes it to StartClip and Animate starts the
 * matching animation. The audio may go out earlier through HandOverRestart, and _handedOver
 * records what was sent so that Restart does not send it twice. _scheduledStart carries the output
 * sample for the next start and is used up by it, with -1 meaning none. A special loop times
 * itself instead, through PlaySoundLoop_1 and ScheduleSpecialStep.
 */
#include "game/stage/SoundBase.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/GameObject.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/stage/LoopClock.h"

namespace {

const engine::Color Grey{0.5f, 0.5f, 0.5f, 1.0f};
const engine::Color White{1.0f, 1.0f, 1.0f, 1.0f};

// An index outside the list gives an empty name, held in a static so that the returned reference
// stays valid. Animate skips a spine or multi-spine start on an empty name.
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
        // The listeners hold a Ref and look it up when the event fires. OnDestroy removes them
        // through the kept handles.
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
    // Cleared before the early return too, so a sample meant for this start can never leak into a
    // later one.
    _scheduledStart = -1;
    engine::AudioSource* source = audioSource.Get();
    // The result is -2 without a source, a clip or an audio engine, -1 for a clip played at once,
    // and otherwise the sample it was scheduled for.
    if (!source || !clip) {
        return -2;
    }
    engine::AudioClipPtr play = clip;
    if (position > 0.0f) {
        // A seek on a sounding source would move the clip that is still finishing its loop, so a
        // start part-way in plays the clip's tail as a clip of its own, made once.
        auto& tail = _tails[clip.get()];
        // The cache key is the clip alone, so the first position asked for fixes its tail. This
        // holds because RestartChoice yields only 0 or half the clip's length; a second non-zero
        // position would need a wider key.
        if (!tail) {
            // The position becomes a frame index, capped at the clip's end, and is then multiplied
            // by the channels because the data is interleaved. For 1.5 s at 44100 Hz that is frame
            // 66150, or value 132300 in stereo.
            const auto from = std::min<std::int64_t>(
                clip->Samples(), std::llround(static_cast<double>(position) * clip->Frequency()));
            std::vector<float> data(clip->Data().begin() + from * clip->Channels(),
                                    clip->Data().end());
            tail = engine::AudioClip::Create(clip->Name() + "@tail", std::move(data),
                                             clip->Channels(), clip->Frequency());
        }
        play = tail;
    }
    if (at >= 0) {
        // Also when the clip changes (the other state, a half clip): SetClip would end the
        // sounding one now and leave the voice silent until the boundary.
        source->PlayScheduled(play, at);
    } else {
        source->SetClip(play);
        source->Play();
    }
    isStartSound = true;
    return engine::AudioEngine::TryCurrent() ? at : -2;
}

// Drives the first visual that is set, in the order spine, multi-spine, still picture, 3D
// animator. The names are separate because callers choose differently for each: name1 serves the
// spine and the animator's bool, name2 the multi-spine, and name4 the animator's state.
void SoundBase::Animate(const std::string& name1, const std::string& name2,
                        const std::string& name4) {
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        // A muted performer still gets its loop starts, so the animation is cleared here or it
        // would begin to move again at the next one.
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
        // A special loop is started by the first call only. Later calls just drop the scheduled
        // sample, since the chain sets its own.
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
    Restart(index, 0.0f);
    const std::string& name = NameAt(_soundSpines, index);
    Animate(name, name, name);
    // Takes the sounds in turn, so three of them play as 0, 1, 2, 0.
    _currentSound = (_currentSound + 1) % static_cast<int>(_sounds.size());
}

// Works out the sound and position without changing anything, so that the early hand-over and the
// later loop start reach the same answer. Index -1 means there is nothing to play, and HandOver
// ignores it.
std::pair<int, float> SoundBase::RestartChoice(RestartKind kind, int currentState) const {
    if (_sounds.empty()) {
        return {-1, 0.0f};
    }
    if (kind == RestartKind::Plain) {
        return {_currentSound, 0.0f};
    }
    // A state past the last sound falls back to sound 0.
    const int index = currentState < static_cast<int>(_sounds.size()) ? currentState : 0;
    float position = 0.0f;
    const engine::AudioClipPtr& clip = _sounds[static_cast<std::size_t>(index)];
    // Only a special performer in a state other than 0 starts half-way, so a 4 s clip begins at 2
    // s.
    if (kind == RestartKind::TwoStateHalfClip && isLoopSpecial && currentState != 0 && clip) {
        position = clip->Length() / 2.0f;
    }
    return {index, position};
}

void SoundBase::Restart(int index, float position) {
    const std::int64_t at = _scheduledStart;
    const HandedOver sent = _handedOver;
    // The record is good for one restart, whether it matches or not.
    _handedOver = {};
    // This very start is already with the mixer, so only the bookkeeping of StartClip is done
    // here. The exact float comparison works because both positions come from the same
    // calculation. Any difference in sample, sound or position falls through to a new start.
    if (at >= 0 && sent.sample == at && sent.index == index && sent.position == position) {
        _scheduledStart = -1;
        isStartSound = true;
        return;
    }
    StartClip(_sounds[static_cast<std::size_t>(index)], position);
}

void SoundBase::HandOver(int index, float position, std::int64_t outputSample) {
    if (index < 0 || outputSample < 0) {
        return;
    }
    // Repeated calls for the same boundary send the audio once.
    if (_handedOver.sample == outputSample && _handedOver.index == index &&
        _handedOver.position == position) {
        return;
    }
    // Only the audio goes out now; the performer starts (for the slot's fill too) at the loop
    // start.
    const bool started = isStartSound;
    // StartClip reads and clears _scheduledStart and sets isStartSound. Both are put back
    // afterwards, so an early hand-over leaves no sign that the performer has started.
    const std::int64_t scheduled = _scheduledStart;
    _scheduledStart = outputSample;
    StartClip(_sounds[static_cast<std::size_t>(index)], position);
    _scheduledStart = scheduled;
    isStartSound = started;
    _handedOver = {outputSample, index, position};
}

void SoundBase::HandOverRestart(RestartKind kind, int currentState, std::int64_t outputSample) {
    if (kind == RestartKind::Plain && isLoopSpecial && _isPlaying) {
        return;  // a running special loop keeps its own time
    }
    const auto [index, position] = RestartChoice(kind, currentState);
    HandOver(index, position, outputSample);
}

void SoundBase::PlaySoundLoop_1() {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // The flag is set only by the chain's own timer just before it calls here. Any other caller
    // therefore begins a new chain with its own origin and a step count of 0.
    if (!_inSpecialChain) {
        // A fresh chain: its steps are counted from this first start, so real-time delays never
        // add up to drift. Without a boundary to start on it begins after this frame's audio.
        if (audio && _scheduledStart < 0) {
            _scheduledStart = audio->OutputSampleNow();
        }
        // -1 without an audio engine, which makes ScheduleSpecialStep fall back to a plain delay.
        _specialOrigin = audio ? _scheduledStart : -1;
        _specialSteps = 0;
    }
    // Cleared at once so that the next outside call counts as a fresh start.
    _inSpecialChain = false;
    const int index = _currentSound;
    const engine::AudioClipPtr& clip = _sounds[static_cast<std::size_t>(index)];
    Restart(index, 0.0f);
    if (isHasEvent && EventLoopSpecial) {
        EventLoopSpecial();
    }
    const std::string& name = NameAt(_soundSpines, index);
    Animate(name, name, name);
    _currentSound = (_currentSound + 1) % static_cast<int>(_sounds.size());
    // A non-zero timeExit replaces the clip's length as the period. With neither, the period is 0
    // and the chain ends after this step.
    ScheduleSpecialStep(timeExit != 0.0f ? timeExit : (clip ? clip->Length() : 0.0f));
}

void SoundBase::ScheduleSpecialStep(double periodSeconds) {
    // Only one step may be pending, so a restarted chain replaces the old one's timer.
    delayCallTween.Kill();
    if (periodSeconds <= 0.0) {
        return;
    }
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    engine::Ref<SoundBase> self(*this);
    if (!audio || _specialOrigin < 0) {
        delayCallTween = engine::Tween::DelayedCall(
            static_cast<float>(periodSeconds),
            [self] {
                if (SoundBase* live = self.Get()) {
                    live->PlaySoundLoop_1();
                }
            },
            true);
        return;
    }
    const int rate = audio->OutputSampleRate();
    const std::int64_t period = std::llround(periodSeconds * rate);
    ++_specialSteps;
    // Computed from the origin and not from the previous step, so a late callback does not shift
    // later ones. With a period of 2.5 s at 48000 frames per second and origin 1000, step 3 falls
    // on 1000 + 3 * 120000 = 361000.
    const std::int64_t target = _specialOrigin + _specialSteps * period;
    // The step's audio goes to the mixer the loop's lead ahead of its sample, so a late frame
    // cannot make it late; the step itself (event, animation) follows on its sample.
    const double untilTarget = static_cast<double>(target - audio->OutputSampleNow()) / rate;
    // With 2.5 s left and a lead of 0.1 s, the audio is sent after 2.4 s. A target closer than the
    // lead is sent without delay.
    HandOverSpecialStep(target, target - period,
                        std::max(0.0, untilTarget - LoopClock::HandOverLeadSeconds));
}

// Works in two stages that share delayCallTween, so a single Kill cancels whichever is waiting.
// The first sends the audio, and the second runs the step when the target sample is due.
void SoundBase::HandOverSpecialStep(std::int64_t target, std::int64_t previous,
                                    double delaySeconds) {
    engine::Ref<SoundBase> self(*this);
    delayCallTween = engine::Tween::DelayedCall(
        static_cast<float>(delaySeconds),
        [self, target, previous] {
            SoundBase* live = self.Get();
            engine::AudioEngine* output = engine::AudioEngine::TryCurrent();
            if (!live || live->_sounds.empty() || !output) {
                return;
            }
            // A voice holds one pending start: a period shorter than the lead waits for the
            // step before to sound.
            if (output->RenderedFrames() <= previous) {
                live->HandOverSpecialStep(target, previous, 0.0);
                return;
            }
            // PlaySoundLoop_1 has already moved _currentSound on, so this is the coming step's
            // sound.
            live->HandOver(live->_currentSound, 0.0f, target);
            const double left = static_cast<double>(target - output->OutputSampleNow()) /
                                output->OutputSampleRate();
            live->delayCallTween = engine::Tween::DelayedCall(
                static_cast<float>(std::max(0.0, left)),
                [self, target] {
                    if (SoundBase* step = self.Get()) {
                        // Setting the same target lets Restart recognise the audio already sent,
                        // and the chain flag keeps the origin and step count.
                        step->_scheduledStart = target;
                        step->_inSpecialChain = true;
                        step->PlaySoundLoop_1();
                    }
                },
                true);
        },
        true);
}

void SoundBase::PlaySoundLoop(int currentState) {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    const auto [index, position] = RestartChoice(RestartKind::TwoState, currentState);
    _currentSound = index;
    Restart(index, position);
    // The spine is given the name of the requested state, while the other visuals follow the sound
    // really chosen. The two differ when the state is past the last sound.
    Animate(NameAt(_soundSpines, currentState), NameAt(_soundSpines, _currentSound),
            NameAt(_soundSpines, _currentSound));
}

void SoundBase::PlaySoundLoop_Marble(int currentState) {
    if (_sounds.empty()) {
        _scheduledStart = -1;
        return;
    }
    const auto [index, position] = RestartChoice(RestartKind::TwoStateHalfClip, currentState);
    _currentSound = index;
    Restart(index, position);
    // Here the multi-spine also follows the requested state, and only the animator's state name
    // follows the sound.
    Animate(NameAt(_soundSpines, currentState), NameAt(_soundSpines, currentState),
            NameAt(_soundSpines, _currentSound));
}

void SoundBase::StopSound() {
    // The stop also ends a restart handed to the mixer ahead of its boundary.
    ForSources([](engine::AudioSource& source) { source.Stop(); });
    // Cancels the next special step as well, which would otherwise start the sound again.
    delayCallTween.Kill();
    // The stopped source no longer holds the queued start. If the record stayed, a restart for the
    // same sample would be taken as already sent and remain silent.
    _handedOver = {};
}

void SoundBase::MuteSound() {
    // Set before the visuals change and read by Animate at later loop starts. The source is muted,
    // not stopped, so UnmuteSound can pick the animation up at the clip's current time.
    _isMute = true;
    ForSources([](engine::AudioSource& source) { source.SetMute(true); });
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        spine->ClearAllSpineAnimation();
        spine->SetColor(Grey);
    } else if (Kivo::Runtime::MultiSpineVisual* multi = multiSpineAnim.Get()) {
        multi->ClearAllSpineAnimation();
        multi->SetColor(Grey);
    } else if (engine::UiImage* image = imgVisual.Get()) {
        image->SetColor(Grey);
    } else if (engine::Animator* animator = anim3D.Get()) {
        // Lowers the bool named after _currentSound, the same name that UnmuteSound raises.
        animator->SetBool(NameAt(_soundSpines, _currentSound), false);
        if (engine::WorldRenderer* renderer = renderer3D.Get()) {
            renderer->GetMaterial().SetColor(Grey);
        }
        for (auto& ref : renderer3Ds) {
            if (engine::WorldRenderer* renderer = ref.Get()) {
                renderer->GetMaterial().SetColor(Grey);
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
        spine->SetColor(White);
        engine::AnimationState* state = spine->AnimationState();
        if (state && state->Data().FindAnimation(name)) {
            // Time scale held at 0 while the track time is set, so the pose lands on the audio.
            state->SetTimeScale(0.0f);
            spine->SetSpineAnimation(name, false, audioTime);
            state->SetTimeScale(1.0f);
        }
    } else if (Kivo::Runtime::MultiSpineVisual* multi = multiSpineAnim.Get()) {
        multi->SetColor(White);
        // The audio time is passed along so that the animation joins part-way in and does not
        // begin from its start.
        multi->SetSpineAnimation(name, false, audioTime);
    } else if (engine::UiImage* image = imgVisual.Get()) {
        image->SetColor(White);
    } else if (engine::Animator* animator = anim3D.Get()) {
        if (engine::WorldRenderer* renderer = renderer3D.Get()) {
            renderer->GetMaterial().SetColor(White);
        }
        for (auto& ref : renderer3Ds) {
            if (engine::WorldRenderer* renderer = ref.Get()) {
                renderer->GetMaterial().SetColor(White);
            }
        }
        // Read before the bool and Play below can change the current state on layer 0.
        const float length = animator->GetCurrentStateInfo(0).length;
        animator->SetBool(name, true);
        // Animator positions are a share of the state's length. An audio time of 5 s in a 2 s
        // state leaves 1 s, which gives 0.5; a length of 0 gives the start.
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
    // Only a spine visual with a SkeletonGraphic on its object takes the material; for the others
    // the call does nothing.
    if (Kivo::Runtime::SpineAnim* spine = spineAnim.Get()) {
        if (auto* graphic = spine->GetGameObject().GetComponent<engine::SkeletonGraphic>()) {
            graphic->SetMaterial(std::move(value));
        }
    }
}

float SoundBase::ReturnPlaybackPerTotalTimeSound() const {
    engine::AudioSource* source = CurrentSource();
    // Reads as 0 when nothing plays, so a fill driven by this value is empty then.
    if (!source || !source->IsPlaying() || !source->Clip()) {
        return 0.0f;
    }
    const float length = source->Clip()->Length();
    // The length belongs to the clip now on the source. For a start part-way in that is the tail
    // clip, so the share runs from 0 again. The check avoids dividing by a zero length.
    return length > 0.0f ? source->Time() / length : 0.0f;
}
