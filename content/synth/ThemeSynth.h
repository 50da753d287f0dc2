#pragma once

#include <functional>

#include "content/synth/ThemeSoundBank.h"
#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

struct BuildOptions {
    // Worker threads for rendering sounds in parallel; 0 = one per core (at most 10). The
    // result does not depend on it.
    int threads = 0;
    // Called once, on a worker, when every sound is made and only the stage level and gain are
    // left (with little scratch): a caller may then let another build start beside it.
    std::function<void()> soundsMade;
    // While this answers true, only `slowedThreads` of the workers take jobs: another build is
    // ending beside this one, and the scratch of both would add up. Asked between jobs.
    std::function<bool()> slowed;
    int slowedThreads = 3;
};

// Synthesizes every sound of a theme. Deterministic: the same spec (and seed) always gives the
// same samples. Each sound is levelled to its family's loudness (plus the recipe's gainDb); if the
// loudest possible full stage (any 7 sounds: seven slots, or seven active DJ pads at most)
// could pass -0.3 dBFS, all clips are turned down together. Each clip renders as a job of its
// own, the stage's sounds first, and the stage level runs while the other sounds are still
// being made. Any thread; about 0.2 s for the largest theme in an optimised build.
ThemeSoundBank BuildThemeSounds(const ThemeSoundSpec& spec, const BuildOptions& options = {});

// How many sounds of a theme can play at once for the headroom rule above.
int MaxSimultaneousSounds(const ThemeSoundSpec& spec);

}  // namespace content::synth
