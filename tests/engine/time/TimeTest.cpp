/*
 * Checks the frame times, the wall clock, the pacing of real frames and the queue that carries
 * work to the main thread. Tests on the fixture step a virtual clock, so their times can be
 * compared closely. The pacing test really waits, and the last test runs without an engine.
 */
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Time.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Time;
using kivo::test::EngineTest;

TEST_F(EngineTest, FrameCountAndTimesFollowTheVirtualClock) {
    EXPECT_EQ(Time::FrameCount(), 0);
    StepFrames(60);
    EXPECT_EQ(Time::FrameCount(), 60);
    EXPECT_NEAR(Time::TimeSinceStart(), 1.0, 1e-5);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 1.0, 1e-9);
    EXPECT_NEAR(Time::DeltaTime(), 1.0 / 60.0, 1e-6);
}

TEST_F(EngineTest, LongGapIsCappedForGameTimeButNotForRealTime) {
    StepFrames(1);
    Clock().Advance(30.0);  // e.g. the app sat in the background
    StepFrames(1);
    // The second frame sees a gap of 30 s plus its own 1/60 s. Game time takes no more than the
    // maximum from it, while the unscaled and real times keep all of it.
    EXPECT_FLOAT_EQ(Time::DeltaTime(), Time::MaximumDeltaTime());
    EXPECT_NEAR(Time::UnscaledDeltaTime(), 30.0 + 1.0 / 60.0, 1e-4);
    EXPECT_NEAR(Time::RealtimeSinceStartup(), 30.0 + 2.0 / 60.0, 1e-9);
}

TEST_F(EngineTest, LocalWallClockIsVirtualAndMovesWithTheClock) {
    using namespace std::chrono;
    // 22:00 UTC plus 120 minutes is midnight, so the local date is already the 15th and the time
    // within the day is zero.
    Clock().SetWallClock(sys_days{year{2026} / 3 / 14} + hours{22}, minutes{120});
    engine::LocalTime start = Time::LocalNow();
    EXPECT_EQ(floor<days>(start), local_days{year{2026} / 3 / 15});  // 22:00 UTC + 2 h
    EXPECT_EQ(start - floor<days>(start), milliseconds{0});
    // No frame is stepped: advancing the clock alone moves local and UTC time by the same 90 s.
    Clock().Advance(90.0);
    EXPECT_EQ(Time::LocalNow() - start, milliseconds{90000});
    EXPECT_EQ(Time::UtcNow(), sys_days{year{2026} / 3 / 14} + hours{22} + seconds{90});
}

TEST_F(EngineTest, NegativeTimeScaleCountsAsZero) {
    Time::SetTimeScale(-1.0f);
    StepFrames(3);
    EXPECT_EQ(Time::TimeScale(), 0.0f);
    EXPECT_DOUBLE_EQ(Time::TimeSinceStart(), 0.0);
}

TEST(RealClockPacing, FramesDoNotStartFasterThanTheTargetRate) {
    engine::RealClock clock;
    double first = clock.BeginFrame(100);
    for (int i = 0; i < 5; ++i) {
        clock.BeginFrame(100);
    }
    // Five more frames at 100 per second take at least 50 ms (sleeping, never less).
    EXPECT_GE(clock.Now() - first, 0.045);
}

TEST_F(EngineTest, WorkPostedFromOtherThreadsRunsOnTheMainThreadInTheNextFrame) {
    // Has no lock, which works only because every push happens on the main thread. The counter for
    // the opposite case is atomic, since it would be raised from other threads.
    std::vector<int> ran;
    std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<int> wrongThread{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 25; ++i) {
                // Copies t, because the thread's own lambda is gone by the time the work runs.
                engine::MainThreadQueue::Post([&, t] {
                    if (std::this_thread::get_id() != mainThread) {
                        ++wrongThread;
                    }
                    ran.push_back(t);
                });
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // All 100 posts are queued once the threads are joined, and none has run, since only a frame
    // step drains the queue.
    EXPECT_TRUE(ran.empty());
    StepFrames(1);
    EXPECT_EQ(ran.size(), 100u);
    EXPECT_EQ(wrongThread.load(), 0);
}

TEST_F(EngineTest, WorkPostedWhileDrainingWaitsForTheNextFrame) {
    int outer = 0;
    int inner = 0;
    engine::MainThreadQueue::Post([&] {
        ++outer;
        engine::MainThreadQueue::Post([&] { ++inner; });
    });
    engine::MainThreadQueue::Post([] { throw std::runtime_error("bad work"); });
    engine::MainThreadQueue::Post([&] { ++outer; });  // still runs after the throw
    StepFrames(1);
    // Counts the first and the third piece of work. The inner one was posted during the drain, so
    // it is left for the next frame.
    EXPECT_EQ(outer, 2);
    EXPECT_EQ(inner, 0);
    StepFrames(1);
    EXPECT_EQ(inner, 1);
}

TEST(MainThreadQueueWithoutEngine, PostIsRefused) {
    // With no engine there is no frame to run the work, and Post reports that by returning false.
    EXPECT_FALSE(engine::MainThreadQueue::Post([] {}));
}

}  // namespace
