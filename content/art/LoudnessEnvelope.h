#pragma once

#include <span>
#include <vector>

namespace content::art {

// How loud a clip is over time, as the dances read it: an RMS level per short frame
// (normalised so the loudest frame is 1) and the times where a new sound starts (onsets, with
// their strength 0..1). Plain value; any thread.
struct LoudnessEnvelope {
    double frameSeconds = 1.0 / 60.0;
    double durationSeconds = 0.0;
    std::vector<float> level;  // per frame, 0..1
    float peakRms = 0.0f;      // the RMS of the loudest frame before normalising
    struct Onset {
        double seconds = 0.0;
        float strength = 0.0f;  // 0..1
    };
    std::vector<Onset> onsets;  // ascending

    // Level at `seconds` (wrapped into the clip), linearly interpolated between frames.
    [[nodiscard]] float LevelAt(double seconds) const;
};

// Analyses interleaved float samples. Onsets are found on a finer 5 ms grid than the level so
// that a hit is placed within a few milliseconds. A silent or empty clip has no onsets and a
// zero level. Throws std::invalid_argument for channels or sampleRate below 1. Any thread.
LoudnessEnvelope AnalyseLoudness(std::span<const float> interleaved, int channels, int sampleRate,
                                 double frameSeconds = 1.0 / 60.0);

}  // namespace content::art
