/*
 * Checks how a sequence places, runs, loops and ends the tweens inside it. Each test builds a
 * sequence from small tweens on local floats, moves the manager by hand with Step, and then
 * compares the floats and the logged callbacks. Linear easing keeps the expected values easy to
 * work out: the share of the duration times the distance.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/platform/Debug.h"
#include "engine/tween/Tween.h"
#include "tests/engine/tween/ManualTweens.h"

namespace engine {
namespace {

using SequenceTest = ManualTweens;

// Holds the float by reference, so it must outlive the tween. The start value is not passed in: it
// is read through the getter when the tween starts, which lets a later item continue from where an
// earlier one stopped.
TweenHandle Linear(float& value, float end, float duration) {
    return Tween::To<float>([&value] { return value; }, [&value](float v) { value = v; }, end,
                            duration)
        .SetEase(Ease::Linear);
}

TEST_F(SequenceTest, PlacesItemsByAppendJoinInsertIntervalAndCallback) {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    std::vector<std::string> log;
    // Append puts an item at the current end, Join beside the item appended last, and Insert at a
    // fixed time. The length is 1 + 0.5 + 1 = 2.5 s, as the inserted items end before that and the
    // callbacks take no time.
    Sequence sequence = Tween::NewSequence()
                            .Append(Linear(x, 1.0f, 1.0f))  // 0 .. 1
                            .Join(Linear(y, 1.0f, 0.5f))    // 0 .. 0.5
                            .AppendInterval(0.5f)           // 1 .. 1.5
                            .AppendCallback([&] { log.push_back("callback 1.5"); })
                            .Append(Linear(x, 3.0f, 1.0f).OnStart([&] { log.push_back("x on"); }))
                            .Insert(0.25f, Linear(z, 1.0f, 0.5f))  // 0.25 .. 0.75
                            .InsertCallback(2.0f, [&] { log.push_back("callback 2"); })
                            .OnComplete([&] { log.push_back("done"); });
    EXPECT_FLOAT_EQ(sequence.Length(), 2.5f);

    struct Expect {
        float x, y, z;
        std::size_t logSize;
    };
    // State after each quarter second. At 1.75 s, for example, the second x tween has done a
    // quarter of its way from 1 to 3, which gives 1.5.
    const Expect expected[] = {
        {0.25f, 0.5f, 0.0f, 0},  // 0.25
        {0.5f, 1.0f, 0.5f, 0},   // 0.5
        {0.75f, 1.0f, 1.0f, 0},  // 0.75
        {1.0f, 1.0f, 1.0f, 0},   // 1.0
        {1.0f, 1.0f, 1.0f, 0},   // 1.25: the interval
        {1.0f, 1.0f, 1.0f, 2},   // 1.5: the callback, then the second x tween starts from 1
        {1.5f, 1.0f, 1.0f, 2},   // 1.75
        {2.0f, 1.0f, 1.0f, 3},   // 2.0
        {2.5f, 1.0f, 1.0f, 3},   // 2.25
        {3.0f, 1.0f, 1.0f, 4},   // 2.5: done
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        // A quarter second is exact in binary, so the steps land right on the item boundaries
        // without rounding.
        Step(0.25f);
        SCOPED_TRACE("at " + std::to_string(0.25 * static_cast<double>(i + 1)) + " s");
        EXPECT_FLOAT_EQ(x, expected[i].x);
        EXPECT_FLOAT_EQ(y, expected[i].y);
        EXPECT_FLOAT_EQ(z, expected[i].z);
        EXPECT_EQ(log.size(), expected[i].logSize);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"callback 1.5", "x on", "callback 2", "done"}));
    EXPECT_FALSE(sequence.IsActive());
}

TEST_F(SequenceTest, EachTweenStartsFromWhereTheOneBeforeLeftTheValue) {
    // The pulse of a button: grow, shrink, and the whole as an endless yoyo.
    float scale = 1.0f;
    Sequence pulse = Tween::NewSequence()
                         .Append(Linear(scale, 1.1f, 0.5f))
                         .Append(Linear(scale, 1.0f, 0.5f))
                         .SetLoops(-1, LoopType::Yoyo);
    // The way back passes the same values as the way there, since the pulse is symmetric: the
    // pattern repeats every second whether the loop runs forwards or backwards.
    const float expected[] = {1.05f, 1.1f, 1.05f, 1.0f, 1.05f, 1.1f, 1.05f, 1.0f, 1.05f};
    for (float value : expected) {
        Step(0.25f);
        EXPECT_NEAR(scale, value, 1e-5f);
    }
    EXPECT_TRUE(pulse.IsPlaying());
}

TEST_F(SequenceTest, RestartLoopsReplayCallbacksAndNestedCompletions) {
    float x = 0.0f;
    int atStart = 0;
    int nestedDone = 0;
    int done = 0;
    Tween::NewSequence()
        .AppendCallback([&] { ++atStart; })
        .Append(Linear(x, 1.0f, 1.0f).OnComplete([&] { ++nestedDone; }))
        .SetLoops(2)
        .OnComplete([&] { ++done; });
    Step(0.5f);
    EXPECT_EQ(atStart, 1);
    // Goes from 0.5 to 1.5 s, across the end of the first loop. In this one step the nested tween
    // completes, the callback fires again and x restarts from 0 to reach 0.5.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 0.5f);  // back at the start value, half way again
    EXPECT_EQ(atStart, 2);
    EXPECT_EQ(nestedDone, 1);
    // Runs past the end at 2 s. The extra half second starts no third loop, and the sequence's own
    // completion fires once for both loops.
    Step(1.0f);
    EXPECT_FLOAT_EQ(x, 1.0f);
    EXPECT_EQ(nestedDone, 2);
    EXPECT_EQ(done, 1);
}

TEST_F(SequenceTest, AnEmptySequenceCompletesOnTheNextUpdate) {
    int done = 0;
    int ended = 0;
    Sequence empty = Tween::NewSequence().OnComplete([&] { ++done; }).OnEnd([&] { ++ended; });
    EXPECT_EQ(done, 0);
    // Completion comes from the update, not from the building chain, so callbacks attached after
    // creation are still heard. A step of zero seconds is enough.
    Step(0.0f);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(ended, 1);
    EXPECT_FALSE(empty.IsActive());
}

TEST_F(SequenceTest, APausedIdleLoopHoldsAndResumesWhereItStopped) {
    // Legs repeating 2147483647 times, all from time 0: the idle wobble of a button.
    float position = 0.0f;
    float angle = 0.0f;
    Sequence idle = Tween::NewSequence()
                        .Join(Linear(position, 10.0f, 0.5f).SetLoops(2147483647, LoopType::Yoyo))
                        .Join(Linear(angle, 90.0f, 1.0f).SetLoops(2147483647, LoopType::Yoyo));
    // The position leg alone lasts 0.5 s times 2147483647, about 1.07e9 s, and the angle leg twice
    // that.
    EXPECT_GT(idle.Length(), 1.0e9f);
    Step(0.25f);
    EXPECT_FLOAT_EQ(position, 5.0f);
    idle.Pause();
    EXPECT_TRUE(idle.IsActive());
    EXPECT_FALSE(idle.IsPlaying());
    // Two paused seconds that must leave no trace: after Play the loop goes on from 0.25 s.
    Step(0.25f, 8);
    EXPECT_FLOAT_EQ(position, 5.0f);
    EXPECT_FLOAT_EQ(angle, 22.5f);
    idle.Play();
    Step(0.5f);
    EXPECT_FLOAT_EQ(position, 5.0f);  // on its way back
    EXPECT_FLOAT_EQ(angle, 67.5f);
    // 1001.5 s are 2003 legs of 0.5 s. An odd number of finished legs leaves the position at its
    // far end.
    Step(1000.75f);  // 1001.5 s: the start of a way back
    EXPECT_FLOAT_EQ(position, 10.0f);
    EXPECT_TRUE(idle.IsPlaying());
}

struct SequenceKillCase {
    const char* name;
    bool complete;
    float x;
    std::vector<std::string> log;
};

TEST_F(SequenceTest, KillingASequenceSkipsItsCompletionsUnlessAsked) {
    // A plain kill at 0.5 s leaves x where it is and runs just the OnEnd callbacks. With
    // completion, x jumps to 2, the completions and the callback run in timeline order, and the
    // OnEnd calls follow, the sequence's own last.
    const SequenceKillCase cases[] = {
        {"kill", false, 0.5f, {"first ended", "second ended", "sequence ended"}},
        {"kill and complete",
         true,
         2.0f,
         {"first done", "callback", "second done", "sequence done", "first ended", "second ended",
          "sequence ended"}},
    };
    for (const SequenceKillCase& c : cases) {
        SCOPED_TRACE(c.name);
        float x = 0.0f;
        std::vector<std::string> log;
        // The text is copied into the callback because the parameter is gone when note returns,
        // while the log is shared by reference.
        auto note = [&log](std::string text) { return [&log, text] { log.push_back(text); }; };
        Sequence sequence =
            Tween::NewSequence()
                .Append(
                    Linear(x, 1.0f, 1.0f).OnComplete(note("first done")).OnEnd(note("first ended")))
                .AppendCallback(note("callback"))
                .Append(Linear(x, 2.0f, 1.0f)
                            .OnComplete(note("second done"))
                            .OnEnd(note("second ended")))
                .OnComplete(note("sequence done"))
                .OnEnd(note("sequence ended"));
        Step(0.5f);
        sequence.Kill(c.complete);
        EXPECT_FLOAT_EQ(x, c.x);
        EXPECT_EQ(log, c.log);
        // Time after the kill must not add anything to the log.
        Step(1.0f);
        EXPECT_EQ(log, c.log);
    }
}

TEST_F(SequenceTest, TweensInsideASequenceAreControlledOnlyThroughIt) {
    float x = 0.0f;
    TweenHandle inner = Linear(x, 1.0f, 1.0f);
    Tween::NewSequence().Append(inner);
    LogCapture capture;
    // Both calls are refused with a warning, so x still reaches 0.5 and the tween stays active.
    inner.Kill();
    inner.Pause();
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 0.5f);
    EXPECT_TRUE(inner.IsActive());
    EXPECT_TRUE(capture.Contains(LogLevel::Warning, "kill the sequence"));
    EXPECT_EQ(manager.ActiveCount(), 1u);  // the sequence alone
}

TEST_F(SequenceTest, RefusesTweensThatAlreadyRanAndChangesAfterTheStart) {
    float x = 0.0f;
    float y = 0.0f;
    TweenHandle running = Linear(x, 1.0f, 1.0f);
    Sequence sequence = Tween::NewSequence().Append(Linear(y, 1.0f, 1.0f));
    Step(0.5f);
    LogCapture capture;
    // Refused because the tween has already run for half a second. The other sequence stays empty,
    // with length 0.
    Sequence other = Tween::NewSequence().Append(running);
    // Refused because this sequence has already started; its length stays at 1 s. Together with
    // the refusal above that makes the two warnings.
    sequence.Append(Linear(y, 5.0f, 1.0f));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 2u);
    EXPECT_FLOAT_EQ(other.Length(), 0.0f);
    EXPECT_FLOAT_EQ(sequence.Length(), 1.0f);
    Step(0.5f);
    EXPECT_FLOAT_EQ(x, 1.0f);  // still on its own
}

TEST_F(SequenceTest, ACallbackMayKillItsSequenceAndStartAnother) {
    float x = 0.0f;
    float y = 0.0f;
    // Declared ahead so the callback can name both. It runs only during Step, when first has long
    // been assigned.
    Sequence first;
    Sequence second;
    first = Tween::NewSequence()
                .AppendInterval(0.5f)
                .AppendCallback([&] {
                    first.Kill();
                    second = Tween::NewSequence().Append(Linear(y, 1.0f, 1.0f));
                })
                .Append(Linear(x, 1.0f, 1.0f));
    Step(0.5f);
    EXPECT_FALSE(first.IsActive());
    EXPECT_TRUE(second.IsActive());
    Step(0.5f);
    // The tween behind the callback never started, as its sequence was killed. y is at 0.5 and not
    // 1, so the new sequence did not move in the update that created it.
    EXPECT_EQ(x, 0.0f);
    EXPECT_FLOAT_EQ(y, 0.5f);
}

}  // namespace
}  // namespace engine
