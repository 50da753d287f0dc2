/*
 * Exercises routines that components start, wait in and lose. StartCoroutine runs a body at once
 * up to its first wait, and StepFrames then resumes it frame by frame. The bodies report into
 * Trace objects or captured locals that belong to the test, so a routine that is still running
 * must be ended before those go out of scope.
 */
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/time/Routine.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Component;
using engine::GameObject;
using engine::Routine;
using kivo::test::EngineTest;

class Host : public Component {};

// Counts how many frames of a routine ran and whether its frame was destroyed.
struct Trace {
    int steps = 0;
    bool finished = false;
    bool frameDestroyed = false;
};

// Sits inside the coroutine frame, so its destructor runs when that frame is destroyed, even if
// the body never returns. It writes through the pointer, so the trace must outlive the routine.
struct FrameGuard {
    Trace* trace;
    ~FrameGuard() { trace->frameDestroyed = true; }
};

// Counts one step when started and one more per frame, and never ends by itself. The reference
// parameter is not a copy, so the caller's trace must stay alive as long as the routine.
Routine Forever(Trace& trace) {
    FrameGuard guard{&trace};
    for (;;) {
        ++trace.steps;
        co_await engine::NextFrame{};
    }
}

Routine WaitGame(Trace& trace, float seconds) {
    co_await engine::WaitForSeconds{seconds};
    trace.finished = true;
}

Routine WaitReal(Trace& trace, float seconds) {
    co_await engine::WaitForSecondsRealtime{seconds};
    trace.finished = true;
}

TEST_F(EngineTest, RoutineEndsSilentlyWhenItsOwnerGoesAway) {
    enum class Ending { DestroyObject, DestroyComponent, DeactivateObject, DeactivateParent };
    for (Ending ending : {Ending::DestroyObject, Ending::DestroyComponent, Ending::DeactivateObject,
                          Ending::DeactivateParent}) {
        SCOPED_TRACE(static_cast<int>(ending));
        Trace trace;
        GameObject& parent = GameObject::Create("parent");
        GameObject& object = parent.CreateChild("host");
        Host& host = object.AddComponent<Host>();
        host.StartCoroutine(Forever(trace));
        StepFrames(2);
        // One step comes from StartCoroutine itself and two from the frames.
        EXPECT_EQ(trace.steps, 3);
        switch (ending) {
            case Ending::DestroyObject:
                engine::Object::Destroy(object);
                break;
            case Ending::DestroyComponent:
                engine::Object::DestroyImmediate(host);
                break;
            case Ending::DeactivateObject:
                object.SetActive(false);
                break;
            case Ending::DeactivateParent:
                parent.SetActive(false);
                break;
        }
        StepFrames(3);
        // The bound leaves room for one more step, since a way of ending the routine may take
        // effect only after it has been resumed once more.
        EXPECT_LE(trace.steps, 4);
        EXPECT_TRUE(trace.frameDestroyed);
        EXPECT_EQ(Engine().GetRoutines().Count(), 0u);
        // Every ending leaves the parent alive, as even DestroyObject removes just the child. It
        // is cleared here so the next round starts without it.
        engine::Object::DestroyImmediate(parent);
    }
}

TEST_F(EngineTest, DisablingTheComponentAloneKeepsItsRoutine) {
    Trace trace;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    host.StartCoroutine(Forever(trace));
    // Unlike deactivating the object, this leaves the routine running: one step at the start and
    // two from the frames.
    host.SetEnabled(false);
    StepFrames(2);
    EXPECT_EQ(trace.steps, 3);
    // The routine is still waiting here and refers to the local trace. Ending it now lets its
    // guard write to the trace while that still exists.
    engine::Object::DestroyImmediate(host.GetGameObject());
}

TEST_F(EngineTest, RealTimeRunsWhileTimeScaleIsZeroAndGameTimeDoesNot) {
    Host& host = GameObject::Create("host").AddComponent<Host>();
    Trace game;
    Trace real;
    host.StartCoroutine(WaitGame(game, 1.0f));
    host.StartCoroutine(WaitReal(real, 1.0f));
    // Set after both waits have begun, so it also shows that a pending game-time wait follows
    // later changes of the scale.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(1.0);
    EXPECT_TRUE(real.finished);
    EXPECT_FALSE(game.finished);
    EXPECT_DOUBLE_EQ(engine::Time::TimeSinceStart(), 0.0);
    EXPECT_EQ(engine::Time::DeltaTime(), 0.0f);
    EXPECT_GT(engine::Time::UnscaledDeltaTime(), 0.0f);

    engine::Time::SetTimeScale(2.0f);
    // Half a real second at scale 2 is one second of game time, just what WaitGame still needs,
    // since it gained nothing while the scale was zero.
    StepSeconds(0.5);
    EXPECT_TRUE(game.finished);
}

TEST_F(EngineTest, WaitForSecondsEndsOnTheFrameTheTimeIsReached) {
    Host& host = GameObject::Create("host").AddComponent<Host>();
    Trace trace;
    host.StartCoroutine(WaitGame(trace, 0.5f));
    // 29 frames of 1/60 s are about 0.483 s, just short of the half second.
    StepFrames(29);
    EXPECT_FALSE(trace.finished);
    StepFrames(1);  // 30 frames of 1/60 s
    EXPECT_TRUE(trace.finished);
}

TEST_F(EngineTest, WaitUntilIsTestedOncePerFrame) {
    Host& host = GameObject::Create("host").AddComponent<Host>();
    int tests = 0;
    bool open = false;
    bool passed = false;
    // The closure is kept in a named variable because a coroutine lambda reaches its captures
    // through the closure object. A temporary closure would be gone by the time the routine
    // resumes.
    auto body = [&]() -> Routine {
        co_await engine::WaitUntil{[&] {
            ++tests;
            return open;
        }};
        passed = true;
    };
    host.StartCoroutine(body());
    EXPECT_EQ(tests, 1);  // tested when awaited
    StepFrames(4);
    // One test at the await plus one in each of the four frames.
    EXPECT_EQ(tests, 5);
    EXPECT_FALSE(passed);
    open = true;
    StepFrames(1);
    EXPECT_TRUE(passed);
    StepFrames(2);
    // The sixth test was the one that found the condition true. The two frames after it add none,
    // since the routine has moved on.
    EXPECT_EQ(tests, 6);
}

TEST_F(EngineTest, AwaitedRoutineRunsToItsEndBeforeTheCallerGoesOn) {
    Host& host = GameObject::Create("host").AddComponent<Host>();
    std::vector<std::string> log;
    auto child = [&]() -> Routine {
        log.push_back("child start");
        co_await engine::NextFrame{};
        log.push_back("child end");
    };
    auto parent = [&]() -> Routine {
        log.push_back("parent start");
        // Awaiting the child runs it at once up to its own wait, so "child start" is logged before
        // any frame has passed.
        co_await child();
        log.push_back("parent end");
    };
    host.StartCoroutine(parent());
    EXPECT_EQ(log, (std::vector<std::string>{"parent start", "child start"}));
    StepFrames(1);
    // The parent resumes in the same frame in which the child ends, without waiting for another
    // one.
    EXPECT_EQ(log,
              (std::vector<std::string>{"parent start", "child start", "child end", "parent end"}));
}

TEST_F(EngineTest, ExceptionInARoutineIsLoggedAndEndsOnlyThatRoutine) {
    engine::LogCapture capture;
    Host& host = GameObject::Create("host").AddComponent<Host>();
    auto failing = []() -> Routine {
        // Waiting first moves the throw out of StartCoroutine and into a frame step, where the
        // scheduler is also resuming the other routine.
        co_await engine::NextFrame{};
        throw std::runtime_error("routine failed");
    };
    Trace other;
    host.StartCoroutine(failing());
    host.StartCoroutine(Forever(other));
    StepFrames(2);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Exception, "routine failed"));
    EXPECT_EQ(other.steps, 3);
    EXPECT_EQ(Engine().GetRoutines().Count(), 1u);
    engine::Object::DestroyImmediate(host.GetGameObject());  // before `other` goes
}

TEST_F(EngineTest, StopCoroutineEndsItAndARoutineMayStopItself) {
    Host& host = GameObject::Create("host").AddComponent<Host>();
    Trace trace;
    engine::RoutineHandle handle = host.StartCoroutine(Forever(trace));
    EXPECT_TRUE(host.IsCoroutineRunning(handle));
    host.StopCoroutine(handle);
    EXPECT_FALSE(host.IsCoroutineRunning(handle));
    // No frame is stepped in between: stopping a waiting routine destroys its frame at once.
    EXPECT_TRUE(trace.frameDestroyed);

    int after = 0;
    auto selfStopping = [&]() -> Routine {
        host.StopAllCoroutines();
        ++after;  // goes on up to its next wait
        co_await engine::NextFrame{};
        ++after;
    };
    host.StartCoroutine(selfStopping());
    StepFrames(2);
    // The second increment lies behind the wait and is never reached, because the routine was
    // stopped before it got there.
    EXPECT_EQ(after, 1);
}

TEST_F(EngineTest, RoutineOnInactiveObjectIsNotStarted) {
    engine::LogCapture capture;
    GameObject& object = GameObject::Create("host");
    Host& host = object.AddComponent<Host>();
    object.SetActive(false);
    Trace trace;
    EXPECT_FALSE(host.StartCoroutine(Forever(trace)));
    // Calling Forever only creates the routine. Its body would first run inside StartCoroutine,
    // which refuses here and returns an empty handle.
    EXPECT_EQ(trace.steps, 0);
    EXPECT_TRUE(capture.Contains(engine::LogLevel::Warning, "inactive"));
}

}  // namespace
