#pragma once

#include <cstdint>

namespace content::synth {

// Small seeded generator (xorshift64*) for noise and humanising. Same seed, same stream, on
// every platform; one instance per sound so sounds never depend on each other's draws.
class Rng {
  public:
    explicit Rng(std::uint64_t seed) : _state(Mix(seed)) {}

    std::uint64_t NextU64() {
        _state ^= _state >> 12;
        _state ^= _state << 25;
        _state ^= _state >> 27;
        return _state * 0x2545F4914F6CDD1DULL;
    }
    // Uniform in [0, 1).
    float Unit() { return static_cast<float>(NextU64() >> 40) * (1.0f / 16777216.0f); }
    // Uniform in [-1, 1).
    float Bipolar() { return Unit() * 2.0f - 1.0f; }

    // Splitmix step: spreads nearby seeds (theme seed + sound id) far apart; never returns 0.
    static std::uint64_t Mix(std::uint64_t x) {
        x += 0x9E3779B97F4A7C15ULL;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ULL;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBULL;
        x ^= x >> 31;
        return x == 0 ? 0x1234567ULL : x;
    }

  private:
    std::uint64_t _state;
};

}  // namespace content::synth
