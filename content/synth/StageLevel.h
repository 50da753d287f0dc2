#pragma once

#include <cstdint>
#include <span>

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

// The gain in dB that brings the sounds `ids` of `bank`, playing together from a loop start for
// `frames` frames, to `targetLufs` as the game's final mix hears them (bus compressor and
// limiter). The first guess takes `intoBusLu` for what the bus adds; two passes through the
// final mix then correct it, since the compressor gives back part of each correction. 0 for
// silence. The same result as rendering the whole stage and then the whole final mix, with one
// stage-long buffer instead of three and loudness measured without true peak. Any thread.
[[nodiscard]] double StageLevelGainDb(const ThemeSoundBank& bank, std::span<const int> ids,
                                      std::int64_t frames, double targetLufs, double intoBusLu);

}  // namespace content::synth
