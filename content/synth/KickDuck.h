#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace content::synth {

// Ducks a bass clip under the theme's kick, baked into the clip: at every kick the gain dips
// by `depthDb` within a few milliseconds, holds while the kick's body sounds and comes back
// over about a tenth of a second. The clip is one cycle of a loop, so a dip that runs past the
// end carries on at its start. Any thread.
struct KickDuck {
    float depthDb = 4.0f;
    float attackSeconds = 0.003f;
    float holdSeconds = 0.04f;
    float releaseSeconds = 0.12f;

    // `stereo` interleaved at `sampleRate`; `kickFrames` where the kicks start in it.
    void Apply(std::vector<float>& stereo, std::span<const std::int64_t> kickFrames,
               int sampleRate) const;
};

}  // namespace content::synth
