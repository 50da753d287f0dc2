#pragma once

#include <cstdint>

namespace engine {

// What the mixer does to the sum of its voices before the taps and the speaker.
enum class FinalMix : std::uint8_t {
    // The game's: the bus compressor, then the peak limiter at Mixer::MasterCeiling.
    Game,
    // The limiter alone at Mixer::PlainCeiling: below it the sum passes bit for bit. For tests
    // and tools that compare samples exactly.
    Plain,
};

}  // namespace engine
