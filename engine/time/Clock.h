#pragma once

#include <chrono>

namespace engine {

// Local date and time as shown to the player (no time zone attached).
using LocalTime = std::chrono::local_time<std::chrono::milliseconds>;
using UtcTime = std::chrono::sys_time<std::chrono::milliseconds>;

// The one time source of an Engine: monotonic seconds for frames and a wall clock for dates.
// Main thread only.
class Clock {
  public:
    virtual ~Clock() = default;

    // Seconds since the clock was made; never goes back.
    [[nodiscard]] virtual double Now() const = 0;
    // Called at the start of every frame: waits as this clock paces frames (targetFrameRate
    // <= 0: no pacing) and returns Now().
    virtual double BeginFrame(int targetFrameRate) = 0;
    // Wall clock of the same source.
    [[nodiscard]] virtual UtcTime UtcNow() const = 0;
    [[nodiscard]] virtual LocalTime LocalNow() const = 0;
    // True when frames step time instead of reading the machine's (tests, headless runs). Work
    // handed to another thread is then waited for at a fixed frame, so a run repeats exactly.
    [[nodiscard]] virtual bool IsStepped() const = 0;
};

// Steady clock of the machine; sleeps so that frames start no faster than the target rate.
class RealClock final : public Clock {
  public:
    RealClock();
    [[nodiscard]] double Now() const override;
    double BeginFrame(int targetFrameRate) override;
    [[nodiscard]] UtcTime UtcNow() const override;
    [[nodiscard]] LocalTime LocalNow() const override;
    [[nodiscard]] bool IsStepped() const override { return false; }

  private:
    std::chrono::steady_clock::time_point _start;
    std::chrono::steady_clock::time_point _nextFrame;
};

// Deterministic clock: every frame advances by a fixed step, as fast as the machine runs; tests
// may also move it by hand. Its wall clock starts at a fixed date (settable) and runs with it.
class VirtualClock final : public Clock {
  public:
    // `step` in seconds per frame.
    explicit VirtualClock(double step = 1.0 / 60.0);

    [[nodiscard]] double Now() const override { return _now; }
    double BeginFrame(int targetFrameRate) override;
    [[nodiscard]] UtcTime UtcNow() const override;
    [[nodiscard]] LocalTime LocalNow() const override;
    [[nodiscard]] bool IsStepped() const override { return true; }

    [[nodiscard]] double Step() const { return _step; }
    void SetStep(double seconds) { _step = seconds; }
    // Moves time forward now, outside any frame (e.g. time spent in the background).
    void Advance(double seconds);
    // Wall clock at Now() == 0, and the local offset from UTC.
    void SetWallClock(UtcTime atStart, std::chrono::minutes utcOffset = std::chrono::minutes{0});

  private:
    double _step;
    double _now = 0.0;
    UtcTime _wallStart;
    std::chrono::minutes _utcOffset{0};
};

}  // namespace engine
