/*
 * Forwards each static call to the current Engine: frame values are read from and written to its
 * TimeState, while the realtime and wall-clock calls ask its clock directly. Nothing is cached
 * here, so a setter's value shows up in the very next read.
 */
#include "engine/time/Time.h"

#include <algorithm>

#include "engine/core/Engine.h"

namespace engine {

namespace {
TimeState& State() {
    return Engine::Current().GetTime();
}
}  // namespace

float Time::DeltaTime() {
    return State().deltaTime;
}
float Time::UnscaledDeltaTime() {
    return State().unscaledDeltaTime;
}
double Time::TimeSinceStart() {
    return State().time;
}
double Time::UnscaledTime() {
    return State().unscaledTime;
}
double Time::RealtimeSinceStartup() {
    return Engine::Current().GetClock().Now();
}
float Time::TimeScale() {
    return State().timeScale;
}
void Time::SetTimeScale(float scale) {
    // Zero is the first argument on purpose to keep: std::max returns it when the comparison
    // fails, so NaN also becomes 0.
    State().timeScale = std::max(0.0f, scale);
}
float Time::MaximumDeltaTime() {
    return State().maximumDeltaTime;
}
void Time::SetMaximumDeltaTime(float seconds) {
    State().maximumDeltaTime = std::max(0.0f, seconds);
}
std::int64_t Time::FrameCount() {
    return State().frameCount;
}
int Time::TargetFrameRate() {
    return State().targetFrameRate;
}
void Time::SetTargetFrameRate(int framesPerSecond) {
    State().targetFrameRate = framesPerSecond;
}
LocalTime Time::LocalNow() {
    return Engine::Current().GetClock().LocalNow();
}
UtcTime Time::UtcNow() {
    return Engine::Current().GetClock().UtcNow();
}

}  // namespace engine
