#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

// Internal: the playhead, loops and callbacks shared by value tweens, sequences and delayed
// calls. Game code holds a TweenHandle or a Sequence instead. Owned by the TweenManager, which
// frees it after it dies. Main thread only; times in seconds.
class TweenCore {
  public:
    TweenCore() = default;
    virtual ~TweenCore() = default;
    TweenCore(const TweenCore&) = delete;
    TweenCore& operator=(const TweenCore&) = delete;

    // Moves the playhead to `position` seconds after play (delay included), applying values
    // and firing callbacks on the way. A top-level tween that reaches its end completes and dies.
    void Goto(double position);
    // Adds dt seconds of its clock to the playhead, unless paused, nested or dead.
    void Advance(double dt);
    // Ends the tween. complete = false fires only the end hook; complete = true first jumps
    // to the end (the end of the current loop when endless) and fires OnComplete too.
    void Kill(bool complete);
    // Ends the tween with no callbacks at all: its target is gone.
    void KillSilently();

    // Seconds of one loop, without delay; for sequences the length of their timeline.
    [[nodiscard]] virtual double LoopDuration() const { return duration; }
    // Delay plus every loop; infinity when endless.
    [[nodiscard]] double FullDuration() const;
    // False once a bound target (of this tween or, for a sequence, of a tween inside it) died.
    [[nodiscard]] virtual bool TargetsAlive() const;
    [[nodiscard]] bool IsAlive() const { return !killed; }
    // Tweens owned through this one (a sequence's), freed with it.
    virtual void CollectChildren(std::vector<TweenCore*>& out) const { (void)out; }

    // Settings, fixed once the tween has started.
    float duration = 0.0f;
    float delay = 0.0f;
    int loops = 1;
    LoopType loopType = LoopType::Restart;
    Ease ease = Ease::OutQuad;
    bool realTime = false;
    bool speedBased = false;  // duration holds units per second until the tween starts
    bool relative = false;    // the end value is an offset from the start value
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onStepComplete;
    std::function<void()> onComplete;
    std::function<void()> onEnd;  // after completion or kill, once (not on a lost target)
    Ref<Object> target;           // bound with SetTarget; meaningful only when hasTarget
    bool hasTarget = false;

    // State.
    double elapsed = 0.0;
    std::int64_t completedLoops = 0;
    bool started = false;
    bool completed = false;
    bool killed = false;
    bool paused = false;
    bool nested = false;  // owned by a sequence, which moves its playhead

    // Set by the manager: where this tween lives, for handles.
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;

  protected:
    // Called once when the delay is over, before OnStart: capture start values.
    virtual void Startup() {}
    // Shows loop `loopIndex` at `local` seconds into it (0..LoopDuration()), that is at linear
    // progress t (0..1), played backward on a yoyo's odd loops.
    virtual void Apply(std::int64_t loopIndex, double local, double t, bool backward) = 0;
    // The tween died; silently when its target was lost.
    virtual void Ended(bool silently) { (void)silently; }

    // Fires a callback; false when the tween died inside it.
    bool Fire(const std::function<void()>& callback);

  private:
    void Die();
    [[nodiscard]] int LoopCount() const { return loops == 0 ? 1 : loops; }

    double _lastPosition = -1.0;  // clamped playhead of the last Apply, -1 before the first
};

}  // namespace engine
