/*
 * Builds one gain curve for the whole clip from all the kicks, then multiplies both channels by
 * it. Each kick lowers the curve through attack, hold and exponential release, and positions wrap
 * modulo the clip length. The samples are touched only in the last pass, after every kick has been
 * merged.
 */
#include "content/synth/KickDuck.h"

#include <algorithm>
#include <cmath>

namespace content::synth {

void KickDuck::Apply(std::vector<float>& stereo, std::span<const std::int64_t> kickFrames,
                     int sampleRate) const {
    const auto frames = static_cast<std::int64_t>(stereo.size() / 2);
    if (frames == 0 || kickFrames.empty() || depthDb <= 0.0f) {
        return;
    }
    const float floor = std::pow(10.0f, -depthDb / 20.0f);
    const auto attack = std::max<std::int64_t>(1, std::llround(attackSeconds * sampleRate));
    const auto hold = std::llround(holdSeconds * sampleRate);
    const float release = releaseSeconds * static_cast<float>(sampleRate);
    // The release is cut where it is within 0.01 dB of unity.
    const auto tail = static_cast<std::int64_t>(release * 7.0f);
    // Capped at the clip length so that one kick visits no frame twice.
    const std::int64_t length = std::min<std::int64_t>(frames, attack + hold + tail);
    std::vector<float> gain(static_cast<std::size_t>(frames), 1.0f);
    for (std::int64_t kick : kickFrames) {
        for (std::int64_t i = 0; i < length; ++i) {
            float dip = 1.0f;  // how far down, 0..1
            if (i < attack) {
                // Uses `i + 1` so the last attack frame already reaches the full dip.
                dip = static_cast<float>(i + 1) / static_cast<float>(attack);
            } else if (i >= attack + hold) {
                dip = std::exp(-static_cast<float>(i - attack - hold) / release);
            }
            const float g = 1.0f - (1.0f - floor) * dip;
            // The second modulo brings a negative position into range: with 100 frames, -3 becomes
            // 97.
            auto& at = gain[static_cast<std::size_t>(((kick + i) % frames + frames) % frames)];
            // Taking the minimum keeps overlapping dips from adding up beyond `depthDb`.
            at = std::min(at, g);
        }
    }
    for (std::int64_t f = 0; f < frames; ++f) {
        stereo[static_cast<std::size_t>(f * 2)] *= gain[static_cast<std::size_t>(f)];
        stereo[static_cast<std::size_t>(f * 2 + 1)] *= gain[static_cast<std::size_t>(f)];
    }
}

}  // namespace content::synth
