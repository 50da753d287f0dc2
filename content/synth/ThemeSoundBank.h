#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

// The synthesized sounds of one theme, ready to be turned into engine audio clips. Plain data
// owned by the caller; any thread.

inline constexpr int SampleRate = 48000;
inline constexpr int Channels = 2;

// One clip: interleaved float stereo at 48 kHz, exactly one loop (or one special period, or
// two loops for a half clip) long.
struct SynthClip {
    std::vector<float> samples;
    int channels = Channels;
    int sampleRate = SampleRate;

    std::int64_t Frames() const { return static_cast<std::int64_t>(samples.size()) / channels; }
    double Seconds() const { return static_cast<double>(Frames()) / sampleRate; }
};

struct SynthSound {
    int id = 0;
    std::string name;
    Family family = Family::Beats;
    // Played one per loop in order (multi-clip performers), or one per state (two-state
    // themes). At least one.
    std::vector<SynthClip> clips;
    // Special loop: the performer restarts itself every periodSeconds (its `timeExit`).
    double periodSeconds = 0.0;
    // One clip spanning two loops; the first half plays in even loops, the second in odd.
    bool halfClip = false;

    bool IsLoopSpecial() const { return periodSeconds > 0.0 || halfClip; }
};

struct ThemeSoundBank {
    std::string themeName;
    ThemeMode mode = ThemeMode::Normal;
    int index = 0;
    double bpm = 0.0;
    int bars = 0;
    std::int64_t loopFrames = 0;
    double loopSeconds = 0.0;
    // Gain applied to every clip so that a full stage stays below full scale (1 = none).
    float stageGain = 1.0f;
    std::vector<SynthSound> sounds;  // position = sound id

    // Sample memory held by the clips.
    std::size_t Bytes() const;
};

}  // namespace content::synth
