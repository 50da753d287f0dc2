#pragma once

#include <functional>

namespace engine {

// The device's short vibration. The app hands it a rumble (a game controller's motors on the
// desktop); without one a pulse is only counted, which is what tests and headless runs see.
// Main thread only; durations in milliseconds.
class Haptics {
  public:
    Haptics() = delete;

    // A light pulse of about this long.
    static constexpr int LightImpactMilliseconds = 40;

    // Plays `milliseconds` of rumble; returns whether a device took it. Empty: none.
    static void SetRumble(std::function<bool(int milliseconds)> rumble);
    // A light pulse; true when a device rumbled.
    static bool LightImpact();
    // Pulses asked for since the start (or the last Reset), rumbled or not.
    [[nodiscard]] static int Pulses();
    static void Reset();
};

}  // namespace engine
