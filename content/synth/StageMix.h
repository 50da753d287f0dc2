#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "content/synth/ThemeSoundBank.h"

namespace engine {
class Mixer;
}

namespace content::synth {

// Offline renders of a stage for listening checks and the theme sound tests. Any thread; every
// call works on its own buffers.

// The sounds `ids` of `bank` playing together from a loop start for `frames` frames, as the
// performers play them: one clip per loop in turn, a special loop on its own period, a half
// clip across two loops. Interleaved stereo, summed without any final-mix stage.
std::vector<float> MixStage(const ThemeSoundBank& bank, std::span<const int> ids,
                            std::int64_t frames);

// The ids a full stage plays: the first seven sounds (a DJ stage sounds seven pads at most).
std::vector<int> FullStageIds(const ThemeSoundBank& bank);

// `stereo` through the game's own final mix (engine::Mixer with its bus compressor and limiter,
// as the game and a saved beat hear it), in buffers of `bufferFrames`.
std::vector<float> ThroughFinalMix(std::span<const float> stereo, int bufferFrames = 512);

// A mixer of the game's final mix with `stereo` submitted to play once from its first frame:
// render it buffer by buffer to hear `stereo` as the game does. `stereo` must outlive it.
std::unique_ptr<engine::Mixer> FinalMixPlaying(std::span<const float> stereo);

}  // namespace content::synth
