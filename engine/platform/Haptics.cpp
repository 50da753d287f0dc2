/*
 * Counts light pulses and hands each to the one rumble function set, if there is one.
 */
#include "engine/platform/Haptics.h"

#include <utility>

namespace engine {

namespace {

struct State {
    std::function<bool(int)> rumble;
    int pulses = 0;
};

State& S() {
    static State state;
    return state;
}

}  // namespace

void Haptics::SetRumble(std::function<bool(int milliseconds)> rumble) {
    S().rumble = std::move(rumble);
}

bool Haptics::LightImpact() {
    State& s = S();
    ++s.pulses;
    // Calling an empty function would throw, hence the first test.
    return s.rumble && s.rumble(LightImpactMilliseconds);
}

int Haptics::Pulses() {
    return S().pulses;
}

void Haptics::Reset() {
    // Drops the rumble function too.
    S() = State{};
}

}  // namespace engine
