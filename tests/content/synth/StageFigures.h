#pragma once

#include <array>
#include <cstddef>
#include <vector>

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

// What a producer measures on a saved beat of a theme's full stage: the stage played for 30 s or
// more (whole loops) through the game's final mix. Shared by the theme mix test and the spectrum
// drawing tool. Any thread; every call works on its own buffers.
struct StageFigures {
    double lufs = 0.0;
    double truePeakDb = 0.0;
    std::size_t clipped = 0;
    double familySpreadLu = 0.0;
    double smallSpeakerLossLu = 0.0;  // what a 250 Hz high-pass (12 dB per octave) costs
    double presenceShare = 0.0;       // of the energy, 2-6 kHz (24 dB per octave each side)
    double sideToMidDb = 0.0;
    double monoLossLu = 0.0;    // the mono fold-down against the stereo mix
    double limitingDb = 0.0;    // the deepest the limiter takes a sample down
    double limitedShare = 0.0;  // of the samples, those it takes down by over 1 dB
};

// The full stage of `bank` through the final mix, as the figures measure it.
std::vector<float> FullStageThroughFinalMix(const ThemeSoundBank& bank);

StageFigures MeasureStage(const ThemeSoundBank& bank);

// The figures of any stereo mix that need no theme (loudness, peak, low end, presence, width).
StageFigures MeasureMix(const std::vector<float>& mix);

// Third-octave bands from 25 Hz to 16 kHz (ISO centres) and their levels in dB relative to full
// scale (both channels' energy; a full-scale sine in a band reads 0).
inline constexpr std::array<float, 29> ThirdOctaveCentres{
    25,  31.5f, 40,   50,   63,   80,   100,  125,  160,  200,  250,  315,   400,   500,  630,
    800, 1000,  1250, 1600, 2000, 2500, 3150, 4000, 5000, 6300, 8000, 10000, 12500, 16000};
std::array<double, ThirdOctaveCentres.size()> ThirdOctaveLevels(const std::vector<float>& stereo);

}  // namespace content::synth
