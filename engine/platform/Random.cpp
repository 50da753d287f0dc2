#include "engine/platform/Random.h"

#include <mutex>
#include <random>

namespace engine {

namespace {

struct RandomState {
    std::mutex mutex;
    std::mt19937_64 generator{std::random_device{}()};
};

RandomState& State() {
    static RandomState state;
    return state;
}

std::uint64_t Next() {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    return state.generator();
}

}  // namespace

void Random::Seed(std::uint64_t seed) {
    RandomState& state = State();
    std::lock_guard lock(state.mutex);
    state.generator.seed(seed);
}

int Random::Range(int min, int maxExclusive) {
    if (maxExclusive <= min) {
        return min;
    }
    const std::uint64_t span =
        static_cast<std::uint64_t>(static_cast<std::int64_t>(maxExclusive) - min);
    // Rejection keeps every value equally likely (plain modulo would favour the low ones).
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t drawn = Next();
    while (drawn >= limit) {
        drawn = Next();
    }
    return static_cast<int>(static_cast<std::int64_t>(min) +
                            static_cast<std::int64_t>(drawn % span));
}

float Random::Range(float min, float max) {
    const float value = min + (max - min) * Value();
    // Rounding may step just outside; keep the promise of a closed range.
    const float low = min < max ? min : max;
    const float high = min < max ? max : min;
    return value < low ? low : (value > high ? high : value);
}

float Random::Value() {
    // 24 bits is what a float holds exactly; dividing by 2^24 - 1 makes 1 reachable.
    return static_cast<float>(Next() >> 40) / static_cast<float>((1u << 24) - 1u);
}

}  // namespace engine
