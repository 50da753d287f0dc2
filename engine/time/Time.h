#pragma once

#include <cstdint>

#include "engine/time/Clock.h"

namespace engine {

// The frame's time values, kept by the Engine and updated at the start of every frame.
struct TimeState {
    float deltaTime = 0.0f;                // game seconds of this frame (scaled, capped)
    float unscaledDeltaTime = 0.0f;        // real seconds of this frame
    double time = 0.0;                     // game seconds since start
    double unscaledTime = 0.0;             // real seconds since start, counted per frame
    double realtime = 0.0;                 // real seconds since start, read from the clock now
    float timeScale = 1.0f;                // 0 freezes game time
    float maximumDeltaTime = 1.0f / 3.0f;  // cap of deltaTime after a long frame
    std::int64_t frameCount = 0;           // 1 in the first frame
    int targetFrameRate = 60;              // frames per second the real clock paces to; <= 0: none
};

// Static view of the current Engine's time (main thread only). Game time runs under the time
// scale; real time does not. Throws std::logic_error when no Engine exists.
class Time {
  public:
    [[nodiscard]] static float DeltaTime();
    [[nodiscard]] static float UnscaledDeltaTime();
    // Game seconds since the engine started (Unity's "time").
    [[nodiscard]] static double TimeSinceStart();
    [[nodiscard]] static double UnscaledTime();
    // Real seconds since the engine started, read now from the clock.
    [[nodiscard]] static double RealtimeSinceStartup();
    [[nodiscard]] static float TimeScale();
    // Applies from the next frame. Negative values count as 0.
    static void SetTimeScale(float scale);
    [[nodiscard]] static float MaximumDeltaTime();
    static void SetMaximumDeltaTime(float seconds);
    [[nodiscard]] static std::int64_t FrameCount();
    [[nodiscard]] static int TargetFrameRate();
    static void SetTargetFrameRate(int framesPerSecond);
    // Wall clock of the engine's clock: virtual under the VirtualClock.
    [[nodiscard]] static LocalTime LocalNow();
    [[nodiscard]] static UtcTime UtcNow();
};

}  // namespace engine
