/*
 * Computes an upper bound for the peak of a mix in which at most `maxActive` sounds play at once.
 * FoldSoundPeaks reduces each sound to its highest and lowest sample per block of loop time and
 * channel. StagePeakBound then adds up the largest contributions in every slot, separately for
 * each sign. Peaks within a block may fall on different frames, so the sum can exceed the real
 * mix.
 */
#include "content/synth/StageHeadroom.h"

#include <algorithm>
#include <functional>
#include <numeric>

namespace content::synth {

SoundPeakEnvelope FoldSoundPeaks(const SynthSound& sound, std::int64_t loopFrames,
                                 int blockFrames) {
    // Rounds up so a partial last block gets its own slot: 1000 frames in blocks of 256 make 4.
    const std::int64_t blocks = (loopFrames + blockFrames - 1) / blockFrames;
    SoundPeakEnvelope env{std::vector<float>(blocks * 2, 0.0f),
                          std::vector<float>(blocks * 2, 0.0f)};
    for (const SynthClip& clip : sound.clips) {
        // With a 12-frame loop and an 8-frame clip the gcd is 4: clip positions 0 and 4 both occur
        // at loop time 0 on different passes, so they share a fold slot.
        const std::int64_t frames = clip.Frames();
        // Positions that can sound at the same loop time differ by multiples of this.
        const std::int64_t period = std::gcd(loopFrames, frames);
        // Starting from zero keeps highs at or above 0 and lows at or below it, so silence counts
        // as no contribution.
        std::vector<float> high(period * 2, 0.0f);
        std::vector<float> low(period * 2, 0.0f);
        const float* samples = clip.samples.data();
        for (std::int64_t p = 0, q = 0; p < frames; ++p) {
            for (int c = 0; c < 2; ++c) {
                const float s = samples[p * 2 + c];
                high[q * 2 + c] = std::max(high[q * 2 + c], s);
                low[q * 2 + c] = std::min(low[q * 2 + c], s);
            }
            if (++q == period) {
                q = 0;
            }
        }
        std::int64_t q = 0;
        for (std::int64_t t = 0; t < loopFrames; ++t) {
            const std::int64_t b = t / blockFrames;
            for (int c = 0; c < 2; ++c) {
                // Clips of one sound are merged by maximum, not summed, so they count as
                // alternatives that do not sound together.
                env.high[b * 2 + c] = std::max(env.high[b * 2 + c], high[q * 2 + c]);
                env.low[b * 2 + c] = std::min(env.low[b * 2 + c], low[q * 2 + c]);
            }
            if (++q == period) {
                q = 0;
            }
        }
    }
    return env;
}

float StagePeakBound(const ThemeSoundBank& bank, int maxActive, int blockFrames) {
    if (bank.sounds.empty() || bank.loopFrames <= 0) {
        return 0.0f;
    }
    std::vector<SoundPeakEnvelope> envelopes;
    envelopes.reserve(bank.sounds.size());
    for (const SynthSound& sound : bank.sounds) {
        envelopes.push_back(FoldSoundPeaks(sound, bank.loopFrames, blockFrames));
    }
    return StagePeakBound(envelopes, maxActive);
}

float StagePeakBound(std::span<const SoundPeakEnvelope> envelopes, int maxActive) {
    if (envelopes.empty()) {
        return 0.0f;
    }
    // A negative `maxActive` counts as 0, which makes the bound 0.
    const std::size_t take = std::min<std::size_t>(std::max(maxActive, 0), envelopes.size());
    // Two slots per block, left and right. The first envelope sets the count, so all must come
    // from the same loop length and block size.
    const std::size_t slots = envelopes.front().high.size();
    std::vector<float> values(envelopes.size());
    float worst = 0.0f;
    for (std::size_t i = 0; i < slots; ++i) {
        // The loudest pushes in one direction: the `take` largest contributions of that sign.
        for (std::size_t s = 0; s < envelopes.size(); ++s) {
            values[s] = envelopes[s].high[i];
        }
        // Only the first `take` values need ordering: from 0.5, 0.2 and 0.4 with two active, the
        // sum is 0.9.
        std::partial_sort(values.begin(), values.begin() + take, values.end(), std::greater<>());
        worst = std::max(worst, std::accumulate(values.begin(), values.begin() + take, 0.0f));
        for (std::size_t s = 0; s < envelopes.size(); ++s) {
            // Lows are negated so that the same largest-first selection finds the strongest
            // downward pushes.
            values[s] = -envelopes[s].low[i];
        }
        std::partial_sort(values.begin(), values.begin() + take, values.end(), std::greater<>());
        worst = std::max(worst, std::accumulate(values.begin(), values.begin() + take, 0.0f));
    }
    return worst;
}

}  // namespace content::synth
