#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

// Per block of the loop and per channel: the most positive and most negative sample one sound
// can contribute there, over every clip and every alignment it can have. What StagePeakBound
// combines; made per sound, so a build can fold each sound as soon as it is ready.
struct SoundPeakEnvelope {
    std::vector<float> high;  // [block * 2 + channel]
    std::vector<float> low;
};

// The envelope of `sound` on a loop of `loopFrames`, in blocks of `blockFrames`. Any thread.
SoundPeakEnvelope FoldSoundPeaks(const SynthSound& sound, std::int64_t loopFrames,
                                 int blockFrames = 256);

// StagePeakBound below from envelopes made by FoldSoundPeaks with the same loop and blocks.
float StagePeakBound(std::span<const SoundPeakEnvelope> envelopes, int maxActive);

// Upper bound of the peak of a stage playing any `maxActive` sounds of `bank` together, for
// every way the performers can line up: plain clips start at loop starts; a special loop
// starts at some loop start and then repeats with its own period; a performer with several
// clips may be on any of them. Works on blocks of `blockFrames`, so it errs on the loud side.
float StagePeakBound(const ThemeSoundBank& bank, int maxActive, int blockFrames = 256);

}  // namespace content::synth
