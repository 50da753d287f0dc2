#include "tests/rt/RtGuard.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <thread>

#include "engine/audio/AudioThread.h"

namespace {

using kivo::test::RtGuard;

// Each forbidden kind of call, made on a thread marked as the audio thread, stops the program
// with a message naming the call.
TEST(RtGuardDeathTest, ForbiddenCallsOnTheAudioThreadAbortWithTheirName) {
    ASSERT_TRUE(RtGuard::IsLinked());
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case {
        const char* message;
        std::function<void()> call;
    };
    static std::mutex mutex;
    const Case cases[] = {
        {"operator new called on the audio thread", [] { delete new int(7); }},
        {"malloc called on the audio thread", [] { std::free(std::malloc(16)); }},
        {"pthread_mutex_lock called on the audio thread", [] { std::lock_guard lock(mutex); }},
        {"fopen called on the audio thread", [] { (void)std::fopen("/dev/null", "r"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_DEATH(
            {
                engine::AudioThread::Enter();
                c.call();
                engine::AudioThread::Leave();
            },
            c.message);
    }
}

// Only the marked thread is checked, and only while it is marked.
TEST(RtGuard, UnmarkedThreadsAndEndedPassesAllocateFreely) {
    std::thread other([] {
        engine::AudioThread::Enter();
        engine::AudioThread::Leave();
        delete new int(1);
    });
    engine::AudioThread::Enter();
    engine::AudioThread::Enter();
    engine::AudioThread::Leave();
    EXPECT_TRUE(engine::AudioThread::IsCurrent());
    engine::AudioThread::Leave();
    other.join();
    EXPECT_FALSE(engine::AudioThread::IsCurrent());
    delete new int(2);
}

}  // namespace
