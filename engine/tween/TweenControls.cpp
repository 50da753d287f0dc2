/*
 * Turns a handle's id into the live tween on every call and then reads or writes that tween's
 * fields. Settings that shape the timeline or the start and end values go through Unstarted and
 * are refused once the tween has started; the others go through Core and are accepted later too.
 * When the lookup gives null, setters change nothing but still return the handle, and queries
 * answer false or 0.
 */
#include "engine/tween/TweenControls.h"

#include <string>

#include "engine/core/Object.h"
#include "engine/platform/Debug.h"
#include "engine/tween/Sequence.h"
#include "engine/tween/TweenHandle.h"
#include "engine/tween/TweenManager.h"

namespace engine {

template <class Self>
TweenCore* TweenControls<Self>::Core() const {
    // Existing gives null when there is no manager, so a handle that outlives it just counts as
    // stale. The pointer is for immediate use: the manager frees a tween after it dies, so look it
    // up again instead of keeping it.
    if (_id.slot == 0) {
        return nullptr;
    }
    TweenManager* manager = TweenManager::Existing();
    return manager != nullptr ? manager->Find(_id.slot, _id.serial) : nullptr;
}

template <class Self>
TweenCore* TweenControls<Self>::Unstarted(const char* setting) const {
    // Null has two causes: a stale handle, which stays silent, and a started tween, which logs a
    // warning. A tween still waiting out its delay has not started and can be configured.
    TweenCore* core = Core();
    if (core != nullptr && core->started) {
        Debug::LogWarning(std::string("Tween: ") + setting +
                          " ignored, the tween has already started; set it where the tween "
                          "is made.");
        return nullptr;
    }
    return core;
}

template <class Self>
Self TweenControls<Self>::SetEase(Ease ease) const {
    if (TweenCore* core = Core()) {
        core->ease = ease;
    }
    // Valid because Self derives from TweenControls<Self>. The copy carries the same id, so a
    // chain keeps configuring one tween.
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetDelay(float seconds) const {
    if (TweenCore* core = Unstarted("SetDelay")) {
        core->delay = seconds > 0.0f ? seconds : 0.0f;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetLoops(int loops, LoopType type) const {
    if (TweenCore* core = Unstarted("SetLoops")) {
        // Every negative count becomes the one endless marker, so -5 and -1 mean the same. 0 is
        // stored as it is and TweenCore plays it as 1.
        core->loops = loops < 0 ? InfiniteLoops : loops;
        core->loopType = type;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetRealTime(bool realTime) const {
    if (TweenCore* core = Core()) {
        core->realTime = realTime;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetSpeedBased(bool speedBased) const {
    // Until the start, duration holds a speed; switching later would misread a number that already
    // has its final meaning.
    if (TweenCore* core = Unstarted("SetSpeedBased")) {
        core->speedBased = speedBased;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetRelative(bool relative) const {
    if (TweenCore* core = Unstarted("SetRelative")) {
        core->relative = relative;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::SetTarget(Object& target) const {
    if (TweenCore* core = Core()) {
        // Both fields are needed: an empty Ref alone cannot tell a tween that was never bound from
        // one whose target was destroyed, and only the second must die.
        core->target = Ref<Object>(target);
        core->hasTarget = true;
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnStart(std::function<void()> callback) const {
    // Goto fires this in the step that starts the tween, so set it before the delay is over. Each
    // hook holds one callback, and a second call replaces the first.
    if (TweenCore* core = Core()) {
        core->onStart = std::move(callback);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnUpdate(std::function<void()> callback) const {
    if (TweenCore* core = Core()) {
        core->onUpdate = std::move(callback);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnStepComplete(std::function<void()> callback) const {
    if (TweenCore* core = Core()) {
        core->onStepComplete = std::move(callback);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnComplete(std::function<void()> callback) const {
    if (TweenCore* core = Core()) {
        core->onComplete = std::move(callback);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
Self TweenControls<Self>::OnEnd(std::function<void()> callback) const {
    if (TweenCore* core = Core()) {
        core->onEnd = std::move(callback);
    }
    return static_cast<const Self&>(*this);
}

template <class Self>
void TweenControls<Self>::Kill(bool complete) const {
    TweenCore* core = Core();
    if (core == nullptr) {
        return;
    }
    // A sequence moves the playhead of its tweens and ends them itself, so one of them cannot be
    // killed on its own.
    if (core->nested) {
        Debug::LogWarning(
            "Tween: Kill on a tween inside a sequence is ignored; kill the sequence.");
        return;
    }
    core->Kill(complete);
}

template <class Self>
void TweenControls<Self>::Pause() const {
    // The paused flag is tested in Advance, which nested tweens skip anyway. Setting it on one
    // would not stop it but would make IsPlaying answer false.
    if (TweenCore* core = Core(); core != nullptr && !core->nested) {
        core->paused = true;
    }
}

template <class Self>
void TweenControls<Self>::Play() const {
    // Elapsed stood still during the pause, so the tween goes on from there and does not restart.
    if (TweenCore* core = Core(); core != nullptr && !core->nested) {
        core->paused = false;
    }
}

template <class Self>
bool TweenControls<Self>::IsActive() const {
    return Core() != nullptr;
}

template <class Self>
bool TweenControls<Self>::IsPlaying() const {
    const TweenCore* core = Core();
    // Looks only at the tween's own flag: true during the delay, and for a nested tween also while
    // its sequence is paused.
    return core != nullptr && !core->paused;
}

template <class Self>
float TweenControls<Self>::Elapsed() const {
    const TweenCore* core = Core();
    // Counts the delay and all loops: with a delay of 1 and loops of 3 seconds, 2 seconds into the
    // second loop gives 1 + 3 + 2 = 6.
    return core != nullptr ? static_cast<float>(core->elapsed) : 0.0f;
}

template <class Self>
float TweenControls<Self>::Duration() const {
    const TweenCore* core = Core();
    // Before a speed-based tween starts, its duration field is in units per second, so 0 is
    // returned instead of a wrong time.
    if (core == nullptr || (core->speedBased && !core->started)) {
        return 0.0f;
    }
    return static_cast<float>(core->LoopDuration());
}

template <class Self>
int TweenControls<Self>::CompletedLoops() const {
    const TweenCore* core = Core();
    // Already includes the loop just ended when OnStepComplete runs. It can go down when a
    // sequence moves its tween back.
    return core != nullptr ? static_cast<int>(core->completedLoops) : 0;
}

// The member bodies are in this file, so other files can link only against the instantiations
// listed here; a new Self type needs its own line.
template class TweenControls<TweenHandle>;
template class TweenControls<Sequence>;

}  // namespace engine
