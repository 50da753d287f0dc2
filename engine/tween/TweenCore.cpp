#include "engine/tween/TweenCore.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

double TweenCore::FullDuration() const {
    const double loopDuration = LoopDuration();
    const int count = LoopCount();
    if (count < 0) {
        return loopDuration > 0.0 ? std::numeric_limits<double>::infinity() : delay;
    }
    // In double, 2147483647 loops of a short tween stay exact enough and cannot overflow.
    return delay + loopDuration * static_cast<double>(count);
}

bool TweenCore::TargetsAlive() const {
    return !hasTarget || target.Get() != nullptr;
}

bool TweenCore::Fire(const std::function<void()>& callback) {
    if (callback) {
        callback();
    }
    return !killed;
}

void TweenCore::Die() {
    killed = true;
    Ended(false);
    Fire(onEnd);
}

void TweenCore::Advance(double dt) {
    if (killed || paused || nested) {
        return;
    }
    Goto(elapsed + dt);
}

void TweenCore::Goto(double position) {
    if (killed) {
        return;
    }
    elapsed = position;
    if (!started) {
        if (position < delay) {
            return;
        }
        started = true;
        Startup();
        if (!Fire(onStart)) {
            return;
        }
    }

    const double loopDuration = LoopDuration();
    const int count = LoopCount();
    // A sequence may move a started tween back before its own start: it then shows its start.
    double p = std::max(0.0, position - delay);
    std::int64_t loopIndex = 0;
    std::int64_t doneLoops = 0;
    double local = 0.0;
    double t = 1.0;
    bool finished = false;
    bool moved = true;
    if (!(loopDuration > 0.0)) {
        // Zero length: finite loops all end at once; endless ones step one loop per call, so
        // a frame never spins through them.
        if (position < delay) {
            p = -0.5;  // before the jump, distinct from "never applied"
            t = 0.0;
        } else if (count > 0) {
            finished = true;
            doneLoops = count;
            loopIndex = count - 1;
        } else {
            doneLoops = completedLoops + 1;
            loopIndex = doneLoops - 1;
        }
        moved = count < 0 || p != _lastPosition;
    } else if (count > 0 && p >= loopDuration * static_cast<double>(count)) {
        finished = true;
        p = loopDuration * static_cast<double>(count);
        doneLoops = count;
        loopIndex = count - 1;
        local = loopDuration;
        moved = p != _lastPosition;
    } else {
        const double index = std::floor(p / loopDuration);
        loopIndex = static_cast<std::int64_t>(index);
        local = std::clamp(p - index * loopDuration, 0.0, loopDuration);
        t = std::isfinite(loopDuration) ? local / loopDuration : 0.0;
        doneLoops = loopIndex;
        moved = p != _lastPosition;
    }
    _lastPosition = p;

    if (moved) {
        const bool backward = loopType == LoopType::Yoyo && loopIndex % 2 == 1;
        Apply(loopIndex, local, t, backward);
        if (killed || !Fire(onUpdate)) {
            return;
        }
    }
    if (doneLoops > completedLoops) {
        completedLoops = doneLoops;
        if (!Fire(onStepComplete)) {
            return;
        }
    } else {
        // Only a sequence moves a playhead backward (its restart or yoyo).
        completedLoops = doneLoops;
    }
    if (!finished) {
        completed = false;
        return;
    }
    if (completed) {
        return;
    }
    completed = true;
    if (!Fire(onComplete)) {
        return;
    }
    if (!nested) {
        Die();
    }
}

void TweenCore::Kill(bool complete) {
    if (killed) {
        return;
    }
    if (!complete) {
        Die();
        return;
    }
    if (!TargetsAlive()) {
        KillSilently();
        return;
    }
    if (!started) {
        Goto(delay);
        if (killed) {
            return;
        }
    }
    const double loopDuration = LoopDuration();
    if (LoopCount() > 0 && std::isfinite(loopDuration)) {
        Goto(FullDuration());
        if (!killed) {
            Die();  // a nested tween completes but only its sequence ends it
        }
        return;
    }
    // Endless: show the end of the loop it is in, then end as if that was the last one.
    if (std::isfinite(loopDuration)) {
        const std::int64_t loopIndex = completedLoops;
        Apply(loopIndex, loopDuration, 1.0, loopType == LoopType::Yoyo && loopIndex % 2 == 1);
        if (killed || !Fire(onUpdate)) {
            return;
        }
    }
    completed = true;
    if (!Fire(onComplete)) {
        return;
    }
    Die();
}

void TweenCore::KillSilently() {
    if (killed) {
        return;
    }
    killed = true;
    Ended(true);
}

}  // namespace engine
