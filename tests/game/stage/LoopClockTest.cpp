// The loop's clock on plain numbers: boundaries on exact samples, re-anchoring, stalls.
#include <cstdint>
#include <string>

#include <gtest/gtest.h>

#include "game/stage/LoopClock.h"

namespace {

constexpr int Rate = 48000;

// The themes' loops at 48 kHz: bars * 4 beats at their tempo.
struct ThemeLoop {
    std::string theme;
    std::int64_t frames;
};
const ThemeLoop ThemeLoops[] = {
    {"Ember 128 bpm x 4", 360000},  {"Glacier 115.2 bpm x 2", 200000},
    {"Harbor 96 bpm x 4", 480000},  {"Lantern 90 bpm x 2", 256000},
    {"Marble 100 bpm x 2", 230400}, {"Meadow 112.5 bpm x 4", 409600},
    {"Rat 125 bpm x 2", 184320},    {"Nimbus 120 bpm x 4", 384000},
    {"fixture 0.5 s", 24000},
};

// The stage keeps its loop length as authored: a float of seconds.
float TimeLoopOf(std::int64_t frames) {
    return static_cast<float>(static_cast<double>(frames) / Rate);
}

TEST(LoopClockTest, AThousandLoopsOfEveryThemeLandOnExactSamples) {
    for (const ThemeLoop& theme : ThemeLoops) {
        // Frames of 1/60 s: game time and output move together, 800 samples a frame.
        const std::int64_t originFrame = 97;
        const std::int64_t originSample = originFrame * 800 + 13;
        LoopClock clock;
        clock.Begin();
        EXPECT_TRUE(clock.IsPending());
        clock.Resolve(static_cast<double>(originFrame) / 60.0, originSample,
                      TimeLoopOf(theme.frames), Rate);
        ASSERT_EQ(clock.LoopSamples(), theme.frames) << theme.theme;

        for (std::int64_t n = 1; n <= 1000; ++n) {
            // The timer of loop n - 1 ends a little before its boundary, in the frame that
            // reaches it.
            const double end = clock.BoundaryGame(n) - 0.002;
            const auto frame = static_cast<std::int64_t>(end * 60.0) + 1;
            const double gameNow = static_cast<double>(frame) / 60.0;
            EXPECT_EQ(clock.Follow(gameNow, frame * 800 + 13, true), 0)
                << theme.theme << " loop " << n;
            ASSERT_EQ(clock.Advance(gameNow), 1) << theme.theme << " loop " << n;
            ASSERT_EQ(clock.LoopIndex(), n);
            ASSERT_EQ(clock.CurrentBoundarySample(), originSample + n * theme.frames)
                << theme.theme << " loop " << n;
        }
        EXPECT_EQ(clock.OriginSample(), originSample) << theme.theme;
        EXPECT_EQ(clock.NextBoundarySample(), originSample + 1001 * theme.frames);
    }
}

TEST(LoopClockTest, AfterAStallTheLoopCarriesOnFromTheBoundaryTheSoundReached) {
    struct Case {
        double stallLoops;  // how long after loop 4's boundary the frame came, in loops
        std::int64_t index;
        std::int64_t stepped;
        double secondsIn;
    };
    const Case cases[] = {
        {-0.004, 4, 1, -0.002},  // no stall: the timer ends 2 ms before the boundary
        {0.5, 4, 1, 0.25},
        {2.0, 6, 3, 0.0},
        {2.5, 6, 3, 0.25},
    };
    for (const Case& c : cases) {
        LoopClock clock;
        clock.Begin();
        clock.Resolve(1.0, 48000, 0.5, Rate);
        for (int n = 1; n <= 3; ++n) {
            clock.Advance(clock.BoundaryGame(n));
        }
        ASSERT_EQ(clock.LoopIndex(), 3);
        const double now = clock.BoundaryGame(4) + c.stallLoops * 0.5;
        EXPECT_EQ(clock.Advance(now), c.stepped) << "stall " << c.stallLoops;
        EXPECT_EQ(clock.LoopIndex(), c.index) << "stall " << c.stallLoops;
        EXPECT_EQ(clock.CurrentBoundarySample(), 48000 + c.index * 24000);
        EXPECT_NEAR(clock.SecondsIntoLoop(now), c.secondsIn, 1e-9) << "stall " << c.stallLoops;
    }
}

TEST(LoopClockTest, DriftBeyondTheToleranceMovesTheOriginSampleOnlyWhileGameTimeIsScaled) {
    struct Case {
        std::int64_t drift;  // output samples ahead of where game time puts them
        std::int64_t moved;  // when the loop waits for game time
    };
    const Case cases[] = {{0, 0}, {48, 0}, {-48, 0}, {49, 49}, {16000, 16000}, {-960, -960}};
    for (const bool scaled : {true, false}) {
        for (const Case& c : cases) {
            LoopClock clock;
            clock.Begin();
            clock.Resolve(2.0, 96000, 0.5, Rate);
            // 0.3 s into loop 0: the output should be at 96000 + 14400.
            const std::int64_t moved = scaled ? c.moved : 0;
            EXPECT_EQ(clock.Follow(2.3, 96000 + 14400 + c.drift, scaled), moved)
                << "drift " << c.drift << " scaled " << scaled;
            EXPECT_EQ(clock.NextBoundarySample(), 96000 + 24000 + moved)
                << "drift " << c.drift << " scaled " << scaled;
            // Unscaled, the timer follows the sound: game time is that much further into the
            // loop.
            const double shift = scaled ? 0.0 : static_cast<double>(c.moved) / Rate;
            EXPECT_NEAR(clock.SecondsIntoLoop(2.3), 0.3 + shift, 1e-9) << "drift " << c.drift;
            // Game time and the output agree again: nothing moves twice.
            EXPECT_EQ(clock.Follow(2.4, 96000 + 19200 + c.drift, scaled), 0)
                << "drift " << c.drift << " scaled " << scaled;
            EXPECT_EQ(clock.NextBoundarySample(), 96000 + 24000 + moved);
        }
    }
}

TEST(LoopClockTest, IdleAndSilentClocksHaveNoBoundaries) {
    LoopClock clock;
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.CurrentBoundarySample(), -1);
    EXPECT_EQ(clock.Advance(5.0), 0);

    clock.Begin();  // running, origin not known yet
    EXPECT_EQ(clock.LoopIndex(), 0);
    EXPECT_EQ(clock.CurrentBoundarySample(), -1);
    EXPECT_EQ(clock.Follow(1.0, 5000, true), 0);

    clock.Resolve(1.0, -1, 0.5, 0);  // no audio output: the loop runs on game time alone
    EXPECT_EQ(clock.NextBoundarySample(), -1);
    EXPECT_EQ(clock.Advance(2.25), 2);
    EXPECT_EQ(clock.LoopIndex(), 2);

    clock.Stop();
    EXPECT_FALSE(clock.IsRunning());
    EXPECT_EQ(clock.NextBoundarySample(), -1);
}

}  // namespace
