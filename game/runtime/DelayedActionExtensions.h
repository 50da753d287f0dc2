#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"

namespace Kivo::Runtime {

// Runs an action once, later: after seconds of game time (which stop while the time scale is
// 0), after seconds of real time, once a condition holds (tested once per frame), or at the end
// of the frame after rendering. The routine runs on `mono`, so it ends without running the
// action when mono's object is destroyed or deactivated first. With isUseMainThread the routine
// is handed to the main-thread dispatcher instead: it starts in the next frame on the
// dispatcher's own object (which survives scene changes), and no handle is returned.
// Main thread only (isUseMainThread may be used from any thread).
class DelayedActionExtensions {
  public:
    static engine::RoutineHandle ActionWaitTime(engine::Component& mono, float time,
                                                std::function<void()> action,
                                                bool isUseMainThread = false);
    static engine::RoutineHandle ActionWaitRealTime(engine::Component& mono, float time,
                                                    std::function<void()> action,
                                                    bool isUseMainThread = false);
    static engine::RoutineHandle ActionWaitUntil(engine::Component& mono,
                                                 std::function<bool()> condition,
                                                 std::function<void()> action,
                                                 bool isUseMainThread = false);
    static engine::RoutineHandle ActionWaitForEndOfFrame(engine::Component& mono,
                                                         std::function<void()> action,
                                                         bool isUseMainThread = false);

    // The routines behind them: wait once, then run `action` when it is set.
    static engine::Routine DoAction(float time, std::function<void()> action);
    static engine::Routine DoActionRealtime(float time, std::function<void()> action);
    static engine::Routine DoActionWaitUntil(std::function<bool()> condition,
                                             std::function<void()> action);
    static engine::Routine DoActionWaitForEndOfFrame(std::function<void()> action);
};

}  // namespace Kivo::Runtime
