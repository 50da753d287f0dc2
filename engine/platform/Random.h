#pragma once

#include <cstdint>

namespace engine {

// The one random source of the game, so that a run started with `--seed N` repeats exactly.
// The sequence for a seed is the same on every platform (own arithmetic over a fixed
// generator). Seeded from the system at start unless Seed is called. Thread-safe; main thread
// mostly; never the audio thread.
class Random {
  public:
    static void Seed(std::uint64_t seed);
    // An int in [min, maxExclusive); min when the range is empty.
    [[nodiscard]] static int Range(int min, int maxExclusive);
    // A float in [min, max] (either order).
    [[nodiscard]] static float Range(float min, float max);
    // A float in [0, 1].
    [[nodiscard]] static float Value();
};

}  // namespace engine
