/*
 * Provides two time sources behind one interface. The real one reads the machine's steady and
 * system clocks and sleeps to pace frames; the virtual one adds up steps and derives its dates
 * from that same sum, so it never waits.
 */
#include "engine/time/Clock.h"

#include <ctime>
#include <thread>

namespace engine {

namespace {

// The offset is looked up for the given moment, so it follows daylight saving changes.
std::chrono::minutes LocalUtcOffset(std::chrono::system_clock::time_point at) {
    std::time_t seconds = std::chrono::system_clock::to_time_t(at);
    std::tm local{};
    localtime_r(&seconds, &local);
    return std::chrono::duration_cast<std::chrono::minutes>(std::chrono::seconds(local.tm_gmtoff));
}

}  // namespace

// The first deadline is the start itself, so the first frame does not wait.
RealClock::RealClock() : _start(std::chrono::steady_clock::now()), _nextFrame(_start) {}

double RealClock::Now() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - _start).count();
}

// Deadlines advance from the previous deadline, not from the wake-up time, so small delays do not
// add up. At 50 frames per second and a deadline of 100 ms, arriving at 107 sets the next to 120;
// arriving at 125 is over a frame late and sets it to 145.
double RealClock::BeginFrame(int targetFrameRate) {
    if (targetFrameRate > 0) {
        auto frame = std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(1.0 / targetFrameRate));
        auto now = std::chrono::steady_clock::now();
        if (now < _nextFrame) {
            std::this_thread::sleep_until(_nextFrame);
            _nextFrame += frame;
        } else if (now - _nextFrame > frame) {
            // Far behind (a long frame or a pause): start a fresh rhythm instead of racing.
            _nextFrame = now + frame;
        } else {
            _nextFrame += frame;
        }
    }
    return Now();
}

UtcTime RealClock::UtcNow() const {
    return std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
}

LocalTime RealClock::LocalNow() const {
    auto now = std::chrono::system_clock::now();
    auto utc = std::chrono::floor<std::chrono::milliseconds>(now);
    return LocalTime{utc.time_since_epoch() + LocalUtcOffset(now)};
}

VirtualClock::VirtualClock(double step)
    : _step(step),
      // A fixed, ordinary start date keeps virtual runs reproducible.
      _wallStart(std::chrono::sys_days{std::chrono::year{2026} / 1 / 1} + std::chrono::hours{9}) {}

double VirtualClock::BeginFrame(int /*targetFrameRate*/) {
    _now += _step;
    return _now;
}

void VirtualClock::Advance(double seconds) {
    if (seconds > 0.0) {
        _now += seconds;
    }
}

void VirtualClock::SetWallClock(UtcTime atStart, std::chrono::minutes utcOffset) {
    // Time already elapsed is taken off, so UtcNow() gives atStart right after this call.
    _wallStart = atStart - std::chrono::duration_cast<std::chrono::milliseconds>(
                               std::chrono::duration<double>(_now));
    _utcOffset = utcOffset;
}

UtcTime VirtualClock::UtcNow() const {
    return _wallStart + std::chrono::duration_cast<std::chrono::milliseconds>(
                            std::chrono::duration<double>(_now));
}

LocalTime VirtualClock::LocalNow() const {
    return LocalTime{UtcNow().time_since_epoch() + _utcOffset};
}

}  // namespace engine
