/*
 * Builds small coroutines that wait once and then run a callback, and picks where they run. Each
 * ActionWait method creates the matching DoAction routine and passes it to Run, which starts it on
 * the given component or queues it with MainThreadDispatcher. Callbacks are moved along the way,
 * so the routine owns what it will call after the wait.
 */
#include "game/runtime/DelayedActionExtensions.h"

#include "game/runtime/MainThreadDispatcher.h"

namespace Kivo::Runtime {

namespace {

// On the dispatcher path `mono` is not touched, so destroying it does not cancel the action, and
// the empty handle gives the caller nothing to stop it with.
engine::RoutineHandle Run(engine::Component& mono, engine::Routine routine, bool isUseMainThread) {
    if (isUseMainThread) {
        MainThreadDispatcher::Enqueue(std::move(routine));
        return {};
    }
    return mono.StartCoroutine(std::move(routine));
}

}  // namespace

engine::RoutineHandle DelayedActionExtensions::ActionWaitTime(engine::Component& mono, float time,
                                                              std::function<void()> action,
                                                              bool isUseMainThread) {
    return Run(mono, DoAction(time, std::move(action)), isUseMainThread);
}

engine::RoutineHandle DelayedActionExtensions::ActionWaitRealTime(engine::Component& mono,
                                                                  float time,
                                                                  std::function<void()> action,
                                                                  bool isUseMainThread) {
    return Run(mono, DoActionRealtime(time, std::move(action)), isUseMainThread);
}

engine::RoutineHandle DelayedActionExtensions::ActionWaitUntil(engine::Component& mono,
                                                               std::function<bool()> condition,
                                                               std::function<void()> action,
                                                               bool isUseMainThread) {
    return Run(mono, DoActionWaitUntil(std::move(condition), std::move(action)), isUseMainThread);
}

engine::RoutineHandle DelayedActionExtensions::ActionWaitForEndOfFrame(engine::Component& mono,
                                                                       std::function<void()> action,
                                                                       bool isUseMainThread) {
    return Run(mono, DoActionWaitForEndOfFrame(std::move(action)), isUseMainThread);
}

// The parameters are taken by value so that they live in the coroutine frame across the wait. A
// reference could outlive the caller's std::function.
engine::Routine DelayedActionExtensions::DoAction(float time, std::function<void()> action) {
    co_await engine::WaitForSeconds{time};
    // Calling an empty std::function throws, so a routine without an action simply ends after its
    // wait.
    if (action) {
        action();
    }
}

engine::Routine DelayedActionExtensions::DoActionRealtime(float time,
                                                          std::function<void()> action) {
    co_await engine::WaitForSecondsRealtime{time};
    if (action) {
        action();
    }
}

engine::Routine DelayedActionExtensions::DoActionWaitUntil(std::function<bool()> condition,
                                                           std::function<void()> action) {
    // The condition is moved into the awaiter, since only the action is needed once the wait is
    // over.
    co_await engine::WaitUntil{std::move(condition)};
    if (action) {
        action();
    }
}

engine::Routine DelayedActionExtensions::DoActionWaitForEndOfFrame(std::function<void()> action) {
    co_await engine::WaitForEndOfFrame{};
    if (action) {
        action();
    }
}

}  // namespace Kivo::Runtime
