/*
 * Checks when delayed actions run, and when they must not. A test starts a wait on a throwaway
 * component, moves the engine's clock or frames by hand, and reads how often the callback ran. The
 * last argument of the wait calls decides whether the wait is tied to that component (false) or
 * goes on without it (true).
 */
#include <functional>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/time/RoutineScheduler.h"
#include "engine/time/Time.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "tests/support/TestEngine.h"

namespace Kivo::Runtime {
namespace {

using engine::GameObject;
using kivo::test::EngineTest;

// Has no behaviour of its own; it only gives a wait a component to belong to.
class Mono : public engine::Component {};

class DelayedActionTest : public EngineTest {
  protected:
    Mono& NewMono() { return GameObject::Create("mono").AddComponent<Mono>(); }
    int runs = 0;
    // The callback captures the fixture, so what it counts stays readable after the component is
    // destroyed.
    std::function<void()> Count() {
        return [this] { ++runs; };
    }
};

TEST_F(DelayedActionTest, GameTimeWaitStopsWhileTimeIsFrozenButRealTimeWaitGoesOn) {
    Mono& mono = NewMono();
    int realRuns = 0;
    DelayedActionExtensions::ActionWaitTime(mono, 0.5f, Count(), false);
    DelayedActionExtensions::ActionWaitRealTime(
        mono, 0.5f, [&realRuns] { ++realRuns; }, false);
    engine::Time::SetTimeScale(0.0f);
    // With the scale at zero this second counts for the real-time wait only, so the game-time wait
    // still has its full 0.5 s to go.
    StepSeconds(1.0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(realRuns, 1);
    engine::Time::SetTimeScale(1.0f);
    // 0.4 s of game time falls short of the 0.5 s wait; the 0.1 s below completes it.
    StepSeconds(0.4);
    EXPECT_EQ(runs, 0);
    StepSeconds(0.1);
    EXPECT_EQ(runs, 1);
    StepSeconds(1.0);
    EXPECT_EQ(runs, 1);  // once only
}

TEST_F(DelayedActionTest, WaitUntilRunsInTheFirstFrameTheConditionHolds) {
    Mono& mono = NewMono();
    bool ready = false;
    DelayedActionExtensions::ActionWaitUntil(
        mono, [&ready] { return ready; }, Count(), false);
    StepFrames(3);
    EXPECT_EQ(runs, 0);
    ready = true;
    StepFrames(1);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedActionTest, EndOfFrameActionRunsAfterRendering) {
    Mono& mono = NewMono();
    bool rendered = false;
    bool renderedBeforeAction = false;
    Engine().AddPhaseHook(engine::FramePhase::Render, [&rendered] { rendered = true; });
    DelayedActionExtensions::ActionWaitForEndOfFrame(
        mono,
        [&] {
            // Copies the flag at the moment the action runs; reading it after the frame would not
            // show which came first.
            renderedBeforeAction = rendered;
            ++runs;
        },
        false);
    StepFrames(1);
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(renderedBeforeAction);
}

TEST_F(DelayedActionTest, ActionNeverRunsWhenItsComponentGoesFirst) {
    enum class Ending { DestroyedSameFrame, Deactivated };
    for (Ending ending : {Ending::DestroyedSameFrame, Ending::Deactivated}) {
        Mono& mono = NewMono();
        // One wait due in this very frame and one due later, so both are shown to stop with their
        // owner.
        DelayedActionExtensions::ActionWaitForEndOfFrame(mono, Count(), false);
        DelayedActionExtensions::ActionWaitTime(mono, 0.1f, Count(), false);
        if (ending == Ending::DestroyedSameFrame) {
            engine::Object::Destroy(mono.GetGameObject());
        } else {
            mono.GetGameObject().SetActive(false);
        }
        StepSeconds(0.5);
        // The counter is not reset between the two endings, since it has to stay at zero
        // throughout.
        EXPECT_EQ(runs, 0) << static_cast<int>(ending);
    }
}

TEST_F(DelayedActionTest, MainThreadOptionOutlivesTheCallingComponent) {
    Mono& mono = NewMono();
    engine::RoutineHandle handle =
        DelayedActionExtensions::ActionWaitTime(mono, 0.1f, Count(), true);
    // With the main-thread option the caller gets an empty handle back, so it cannot be used to
    // stop the wait.
    EXPECT_FALSE(handle);
    engine::Object::DestroyImmediate(mono.GetGameObject());
    StepSeconds(0.5);
    EXPECT_EQ(runs, 1);
}

TEST_F(DelayedActionTest, MissingActionIsFine) {
    Mono& mono = NewMono();
    DelayedActionExtensions::ActionWaitTime(mono, 0.0f, nullptr, false);
    StepFrames(2);
    // The wait with a null action still finishes and leaves no routine behind in the scheduler.
    EXPECT_EQ(Engine().GetRoutines().Count(), 0u);
}

}  // namespace
}  // namespace Kivo::Runtime
