/*
 * Advances tweens by chosen frame times and checks the values they write and the callbacks they
 * run. FloatTween makes a linear tween over a local float, Watch hangs counters on it, and Step
 * moves the manager on, so expected numbers follow from the sum of the steps. Tweens and hooks
 * refer to those locals, so a tween must be over before they leave scope if more frames follow.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Tween.h"
#include "tests/engine/tween/ManualTweens.h"

namespace engine {
namespace {

using TweenTest = ManualTweens;

// Counts of the callbacks of one tween.
struct Calls {
    int start = 0;
    int update = 0;
    int step = 0;
    int complete = 0;
    int end = 0;
};

// The hooks hold calls by reference, so it must outlive the tween. Setting OnUpdate again later
// replaces the counter set here.
TweenHandle Watch(TweenHandle tween, Calls& calls) {
    return tween.OnStart([&calls] { ++calls.start; })
        .OnUpdate([&calls] { ++calls.update; })
        .OnStepComplete([&calls] { ++calls.step; })
        .OnComplete([&calls] { ++calls.complete; })
        .OnEnd([&calls] { ++calls.end; });
}

// The getter supplies the start value once the tween starts, not when it is made. Linear ease
// keeps the value proportional to time: 0 to 10 over 1 s stands at 2.5 after 0.25 s.
TweenHandle FloatTween(float& value, float end, float duration) {
    return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end,
                            duration)
        .SetEase(Ease::Linear);
}

TEST_F(TweenTest, ReachesTheEndValueExactlyAndThenGoesStale) {
    float value = 0.0f;
    Calls calls;
    TweenHandle tween = Watch(FloatTween(value, 10.0f, 1.0f), calls);
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 2.5f);
    EXPECT_TRUE(tween.IsActive());
    // Brings the total to 1 s in four updates. The end is compared exactly, since the last frame
    // must write the target itself.
    Step(0.25f, 3);
    EXPECT_EQ(value, 10.0f);
    EXPECT_FALSE(tween.IsActive());
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.update, 4);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.end, 1);
    EXPECT_EQ(manager.ActiveCount(), 0u);

    // A stale handle answers "not active" and ignores everything.
    tween.Kill(true);
    tween.Pause();
    EXPECT_FALSE(tween.IsPlaying());
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.end, 1);
}

TEST_F(TweenTest, UsesTheConfigurableDefaultEase) {
    float value = 0.0f;
    Tween::To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(value, 0.75f);  // OutQuad

    Tween::SetDefaultEase(Ease::Linear);
    float other = 0.0f;
    Tween::To<float>([&] { return other; }, [&](float v) { other = v; }, 1.0f, 1.0f);
    // Linear gives 0.25 here; the earlier default would give 1 - 0.75 * 0.75 = 0.4375.
    Step(0.25f);
    EXPECT_FLOAT_EQ(other, 0.25f);
}

TEST_F(TweenTest, ReadsTheStartValueWhenTheDelayIsOver) {
    float value = 0.0f;
    Calls calls;
    Watch(FloatTween(value, 10.0f, 1.0f).SetDelay(0.5f), calls);
    Step(0.25f);
    EXPECT_EQ(calls.start, 0);
    value = 6.0f;  // changed during the delay: the tween starts from here
    // The two quarter seconds use up the delay exactly, so OnStart runs with no tween time left
    // over and the value still reads 6.
    Step(0.25f);
    EXPECT_EQ(calls.start, 1);
    EXPECT_FLOAT_EQ(value, 6.0f);
    Step(0.5f);
    // Half way from 6 to 10. A start value read at creation would give 5.
    EXPECT_FLOAT_EQ(value, 8.0f);
}

struct KillCase {
    const char* name;
    bool complete;
    float valueAfter;
    int completeCalls;
};

TEST_F(TweenTest, KillSkipsCompletionUnlessAskedAndAlwaysRunsTheEndHook) {
    const KillCase cases[] = {
        {"kill", false, 5.0f, 0},
        {"kill and complete", true, 10.0f, 1},
    };
    for (const KillCase& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0.0f;
        Calls calls;
        TweenHandle tween = Watch(FloatTween(value, 10.0f, 1.0f), calls);
        Step(0.5f);
        // Half way through, a plain kill leaves 5 while a completing one writes 10. Both run OnEnd
        // within the call, without waiting for a frame.
        tween.Kill(c.complete);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_FLOAT_EQ(value, c.valueAfter);
        EXPECT_EQ(calls.complete, c.completeCalls);
        EXPECT_EQ(calls.end, 1);
        // Neither a second kill nor later frames run anything again.
        tween.Kill(true);
        Step(1.0f);
        EXPECT_FLOAT_EQ(value, c.valueAfter);
        EXPECT_EQ(calls.complete, c.completeCalls);
        EXPECT_EQ(calls.end, 1);
    }
}

TEST_F(TweenTest, CompletingAWaitingTweenStartsItFirst) {
    float value = 3.0f;
    Calls calls;
    TweenHandle tween = Watch(FloatTween(value, 10.0f, 1.0f).SetDelay(5.0f), calls);
    // No frame has run and the delay is untouched, so the kill itself has to start the tween,
    // write 10 and run the hooks.
    tween.Kill(true);
    EXPECT_EQ(value, 10.0f);
    EXPECT_EQ(calls.start, 1);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.end, 1);
}

TEST_F(TweenTest, AStaleHandleNeverReachesTheTweenThatReusedItsSlot) {
    float a = 0.0f;
    float b = 0.0f;
    TweenHandle first = FloatTween(a, 1.0f, 1.0f);
    first.Kill();
    Step(0.1f);  // frees the slot
    TweenHandle second = FloatTween(b, 1.0f, 1.0f);
    // A precondition of the test: unless both tweens share a slot, the stale calls below could not
    // hit the second one in the first place.
    EXPECT_EQ(first.Id().slot, second.Id().slot);
    first.Kill();
    first.Pause();
    EXPECT_TRUE(second.IsPlaying());
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
}

TEST_F(TweenTest, PauseHoldsTheValueAndPlayGoesOnFromThere) {
    float value = 0.0f;
    TweenHandle tween = FloatTween(value, 1.0f, 1.0f);
    Step(0.25f);
    tween.Pause();
    EXPECT_TRUE(tween.IsActive());
    EXPECT_FALSE(tween.IsPlaying());
    Step(10.0f);
    EXPECT_FLOAT_EQ(value, 0.25f);
    tween.Play();
    Step(0.25f);
    EXPECT_FLOAT_EQ(value, 0.5f);
}

struct LoopCase {
    const char* name;
    LoopType type;
    // Values after 0.5, 1.5, 2.5 s and at the end (3 loops of 1 s from 0 to 10, linear).
    float values[4];
    int steps[4];
};

TEST_F(TweenTest, LoopsRepeatByTheirType) {
    // Incremental starts each loop where the last ended, hence 10 + 5 = 15 in the second. Restart
    // and Yoyo agree at these points, because half way back is also 5 and the third yoyo loop runs
    // forward to 10.
    const LoopCase cases[] = {
        {"restart", LoopType::Restart, {5.0f, 5.0f, 5.0f, 10.0f}, {0, 1, 2, 3}},
        {"yoyo", LoopType::Yoyo, {5.0f, 5.0f, 5.0f, 10.0f}, {0, 1, 2, 3}},
        {"incremental", LoopType::Incremental, {5.0f, 15.0f, 25.0f, 30.0f}, {0, 1, 2, 3}},
    };
    for (const LoopCase& c : cases) {
        SCOPED_TRACE(c.name);
        float value = 0.0f;
        Calls calls;
        TweenHandle tween = Watch(FloatTween(value, 10.0f, 1.0f).SetLoops(3, c.type), calls);
        for (int i = 0; i < 3; ++i) {
            Step(i == 0 ? 0.5f : 1.0f);
            EXPECT_FLOAT_EQ(value, c.values[i]) << "after loop part " << i;
            EXPECT_EQ(calls.step, c.steps[i]);
        }
        Step(1.0f);
        EXPECT_FLOAT_EQ(value, c.values[3]);
        EXPECT_EQ(calls.step, c.steps[3]);
        EXPECT_EQ(calls.complete, 1);
        EXPECT_FALSE(tween.IsActive());
    }
}

TEST_F(TweenTest, YoyoPlaysTheOddLoopsBackward) {
    float value = 0.0f;
    FloatTween(value, 10.0f, 1.0f).SetLoops(2, LoopType::Yoyo).SetEase(Ease::InQuad);
    // One loop and a quarter of the next. Progress is mirrored before easing, giving 5.625; easing
    // the way back on its own would give 10 * (1 - 0.0625) = 9.375.
    Step(1.25f);
    // Backward through the same curve: at 0.25 s into the way back, progress 0.75 of InQuad.
    EXPECT_FLOAT_EQ(value, 10.0f * 0.75f * 0.75f);
    Step(0.75f);
    EXPECT_FLOAT_EQ(value, 0.0f);  // an even count of yoyo loops ends at the start
}

TEST_F(TweenTest, EndlessLoopsNeverCompleteNorOverflow) {
    for (int loops : {-1, 2147483647}) {
        SCOPED_TRACE(loops);
        float value = 0.0f;
        Calls calls;
        TweenHandle tween =
            Watch(FloatTween(value, 10.0f, 0.5f).SetLoops(loops, LoopType::Yoyo), calls);
        Step(0.125f);
        EXPECT_FLOAT_EQ(value, 2.5f);
        // Three years of loops in one frame: still running, still in range, parity kept.
        Step(1.0e8f);
        // 1e8 s at 0.5 s per loop is about 2e8 loops, below 2147483647, so the finite count has
        // not run out either.
        EXPECT_TRUE(tween.IsActive());
        EXPECT_EQ(calls.complete, 0);
        EXPECT_GE(tween.CompletedLoops(), 0);
        EXPECT_GE(value, 0.0f);
        EXPECT_LE(value, 10.0f);
        // The callbacks refer to value and calls, which vanish with this iteration, so the running
        // tween must be killed here.
        tween.Kill();
        EXPECT_EQ(calls.end, 1);
    }
}

TEST_F(TweenTest, KillAndCompleteOfAnEndlessLoopEndsItsCurrentLoop) {
    float value = 0.0f;
    Calls calls;
    TweenHandle tween =
        Watch(FloatTween(value, 10.0f, 1.0f).SetLoops(-1, LoopType::Incremental), calls);
    Step(2.5f);
    EXPECT_FLOAT_EQ(value, 25.0f);
    // With no last loop to jump to, completing goes to the end of the third loop, which runs from
    // 20 to 30.
    tween.Kill(true);
    EXPECT_FLOAT_EQ(value, 30.0f);
    EXPECT_EQ(calls.complete, 1);
    EXPECT_EQ(calls.end, 1);
}

TEST_F(TweenTest, RealTimeTweensIgnoreAStoppedGameClock) {
    float game = 0.0f;
    float real = 0.0f;
    FloatTween(game, 1.0f, 1.0f);
    FloatTween(real, 1.0f, 1.0f).SetRealTime();
    bool gameCall = false;
    bool realCall = false;
    Tween::DelayedCall(0.5f, [&] { gameCall = true; });
    Tween::DelayedCall(
        0.5f, [&] { realCall = true; }, true);
    // The first argument moves the game clock, the second the real one. Only the real-time tween
    // and call advance.
    StepClocks(0.0f, 0.5f);
    StepClocks(0.0f, 0.25f);
    EXPECT_EQ(game, 0.0f);
    EXPECT_FLOAT_EQ(real, 0.75f);
    EXPECT_FALSE(gameCall);
    EXPECT_TRUE(realCall);
    StepClocks(0.5f, 0.0f);
    EXPECT_FLOAT_EQ(game, 0.5f);
    EXPECT_TRUE(gameCall);
}

TEST_F(TweenTest, DelayedCallRunsOnceAndCanBeCancelled) {
    int runs = 0;
    int cancelled = 0;
    Tween::DelayedCall(1.0f, [&] { ++runs; });
    TweenHandle pending = Tween::DelayedCall(1.0f, [&] { ++cancelled; });
    Step(0.5f);
    // Cancelled at half its delay; the frames below run well past 1 s, so a surviving or repeating
    // call would be counted.
    pending.Kill();
    Step(0.5f, 4);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(cancelled, 0);
}

TEST_F(TweenTest, ValueTweensHandTheirStepsToTheCallback) {
    std::vector<int> ints;
    Tween::Value(0, 10, 1.0f, [&](int v) { ints.push_back(v); }).SetEase(Ease::Linear);
    Vector3 vector;
    Tween::Value(Vector3{0, 0, 0}, Vector3{2, 4, 6}, 1.0f, [&](Vector3 v) {
        vector = v;
    }).SetEase(Ease::Linear);
    Color color;
    Tween::Value(Color::Black(), Color::White().WithAlpha(0.0f), 1.0f, [&](Color c) {
        color = c;
    }).SetEase(Ease::Linear);
    Step(0.25f);
    Step(0.75f);
    EXPECT_EQ(ints, (std::vector<int>{3, 10}));  // rounded to the nearest whole number
    EXPECT_EQ(vector, (Vector3{2, 4, 6}));
    EXPECT_EQ(color, (Color{1, 1, 1, 0}));
}

TEST_F(TweenTest, SpeedBasedAndRelativeTweensWorkOutTheirEndAtTheStart) {
    float value = 2.0f;
    // The duration argument now acts as a speed: a distance of 10 - 2 = 8 at 4 per second lasts 2
    // s. This needs the start value, so Duration is checked after a frame.
    TweenHandle tween = FloatTween(value, 10.0f, 4.0f).SetSpeedBased();  // 4 units per second
    Step(1.0f);
    EXPECT_FLOAT_EQ(value, 6.0f);
    EXPECT_FLOAT_EQ(tween.Duration(), 2.0f);

    float offset = 5.0f;
    FloatTween(offset, 3.0f, 1.0f).SetRelative();
    Step(1.0f);
    EXPECT_FLOAT_EQ(offset, 8.0f);
}

TEST_F(TweenTest, RotationsTurnTheShortestWay) {
    Quaternion rotation = Quaternion::Euler(0, 0, 350);
    Tween::To<Quaternion>([&] { return rotation; }, [&](Quaternion q) { rotation = q; },
                          Quaternion::Euler(0, 0, 10), 1.0f)
        .SetEase(Ease::Linear);
    // 350 and 10 degrees lie 20 apart through 0, so half way is the identity.
    Step(0.5f);
    // Through 0, not back through 180.
    EXPECT_NEAR(Quaternion::Angle(rotation, Quaternion::Identity()), 0.0f, 0.1f);
}

TEST_F(TweenTest, ShakeStaysWithinItsStrengthAndComesBackHome) {
    Vector3 position{10, 20, 0};
    float largest = 0.0f;
    Tween::Shake([&] { return position; }, [&](Vector3 p) { position = p; }, 1.0f, Vector3{6, 6, 0},
                 40, 90.0f, false, true)
        .OnUpdate([&] {
            const Vector3 offset = position - Vector3{10, 20, 0};
            largest = std::max({largest, std::fabs(offset.x), std::fabs(offset.y)});
        });
    // Sixty frames of 1/60 s may add up to slightly less than 1 s in float; the extra frame makes
    // sure the shake has ended.
    Step(1.0f / 60.0f, 60);
    Step(0.1f);
    EXPECT_GT(largest, 1.0f);
    EXPECT_LE(largest, 6.0f + 1e-4f);
    EXPECT_EQ(position, (Vector3{10, 20, 0}));
}

TEST_F(TweenTest, ATweenMayKillItselfFromItsOwnCallbacks) {
    struct Case {
        const char* name;
        bool fromUpdate;
    };
    for (const Case c : {Case{"from OnUpdate", true}, Case{"from OnStepComplete", false}}) {
        SCOPED_TRACE(c.name);
        float value = 0.0f;
        Calls calls;
        TweenHandle tween;
        tween = Watch(FloatTween(value, 1.0f, 1.0f).SetLoops(3), calls);
        if (c.fromUpdate) {
            // Takes the place of the counting hook from Watch. Were both kept, the single frame
            // would count two updates.
            tween.OnUpdate([&] {
                ++calls.update;
                tween.Kill();
            });
        } else {
            tween.OnStepComplete([&] {
                ++calls.step;
                tween.Kill();
            });
        }
        Step(1.0f, 3);
        EXPECT_FALSE(tween.IsActive());
        EXPECT_EQ(calls.update, 1);
        EXPECT_EQ(calls.complete, 0);
        EXPECT_EQ(calls.end, 1);
    }
}

TEST_F(TweenTest, CallbacksMayMakeAndKillOtherTweens) {
    std::vector<std::string> log;
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    TweenHandle victim = FloatTween(c, 1.0f, 10.0f).OnEnd([&] { log.push_back("victim ended"); });
    FloatTween(a, 1.0f, 1.0f).OnComplete([&] {
        log.push_back("a done");
        victim.Kill();
        // Made inside the frame's update: it first moves in the next frame.
        FloatTween(b, 1.0f, 1.0f).OnComplete([&] { log.push_back("b done"); });
        for (int i = 0; i < 100; ++i) {
            Tween::DelayedCall(0.5f, [] {});  // enough to grow the manager's storage
        }
    });
    Step(1.0f);
    EXPECT_EQ(b, 0.0f);
    // b and the 100 delayed calls remain; a is finished and the victim killed.
    EXPECT_EQ(manager.ActiveCount(), 101u);
    Step(0.5f);
    EXPECT_FLOAT_EQ(b, 0.5f);
    Step(0.5f);
    EXPECT_EQ(log, (std::vector<std::string>{"a done", "victim ended", "b done"}));
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

TEST_F(TweenTest, KillAllFromACallbackEndsEveryTweenOnce) {
    int ends = 0;
    float values[3] = {};
    // Taken by reference, so that each tween writes to an array element that outlives the loop.
    for (float& value : values) {
        FloatTween(value, 1.0f, 1.0f).OnEnd([&] { ++ends; });
    }
    Tween::DelayedCall(0.5f, [] { Tween::KillAll(); }).OnEnd([&] { ++ends; });
    Step(0.5f);
    Step(1.0f);
    // Three tweens plus the delayed call itself, which KillAll ends while its callback is still
    // running, without a second OnEnd afterwards.
    EXPECT_EQ(ends, 4);
    EXPECT_FLOAT_EQ(values[0], 0.5f);
    EXPECT_EQ(manager.ActiveCount(), 0u);
}

}  // namespace
}  // namespace engine
