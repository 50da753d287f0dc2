#pragma once

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

// Upper bound of the peak of a stage playing any `maxActive` sounds of `bank` together, for
// every way the performers can line up: plain clips start at loop starts; a special loop
// starts at some loop start and then repeats with its own period; a performer with several
// clips may be on any of them. Works on blocks of `blockFrames`, so it errs on the loud side.
float StagePeakBound(const ThemeSoundBank& bank, int maxActive, int blockFrames = 256);

}  // namespace content::synth
