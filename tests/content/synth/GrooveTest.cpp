// The groove baked into the clips: a theme's swing moves every off-beat 16th late by its
// amount, a drummer's hands drift a little and hit a little unevenly, and all of it is the same
// in every build and every loop, so the loop stays sample-exact.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "content/synth/StageMix.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"

namespace content::synth {
namespace {

constexpr int Steps = 16;
constexpr std::int64_t StepFrames = 6000;  // a 16th at 120 BPM

// One bar of rim shots on every 16th (short enough to fall silent before the next), at
// `swing`; the same seed whatever the swing, so only the swing differs between two of them.
ThemeSoundSpec Rims(double swing) {
    const std::string text = R"({"name": "Groove", "mode": "normal", "index": 0, "bpm": 120,
        "bars": 1, "key": "C", "scale": "major", "progression": [1], "seed": 7, "swing": )" +
                             std::to_string(swing) + R"(,
        "sounds": [{"id": 0, "family": "beats", "instrument": "rim",
                    "pattern": "xxxxxxxxxxxxxxxx"}]})";
    return ParseThemeSoundSpec(text, "Groove.json");
}

struct Hit {
    std::int64_t onset;
    float peak;
};

// Each step's first sample over a tenth of the clip's peak, and the hit's own peak.
std::array<Hit, Steps> Hits(const SynthClip& clip) {
    float peak = 0.0f;
    for (float s : clip.samples) {
        peak = std::max(peak, std::fabs(s));
    }
    std::array<Hit, Steps> hits{};
    for (int step = 0; step < Steps; ++step) {
        // From a little before the grid (a hit may be early) to the next step's grid.
        std::int64_t f = step * StepFrames - (step == 0 ? 0 : 200);
        const std::int64_t end = (step + 1) * StepFrames + (step % 2 == 0 ? StepFrames / 2 : 0);
        const auto level = [&](std::int64_t frame) {
            return std::max(std::fabs(clip.samples[frame * 2]),
                            std::fabs(clip.samples[frame * 2 + 1]));
        };
        while (f < end && level(f) < 0.1f * peak) {
            ++f;
        }
        hits[step].onset = f;
        for (std::int64_t g = f; g < std::min<std::int64_t>(f + 2000, clip.Frames()); ++g) {
            hits[step].peak = std::max(hits[step].peak, level(g));
        }
    }
    return hits;
}

TEST(Groove, SwingMovesEveryOffBeatSixteenthLateByItsAmount) {
    const std::array<Hit, Steps> straight = Hits(BuildThemeSounds(Rims(50)).sounds[0].clips[0]);
    for (double swing : {54.0, 58.0, 62.0}) {
        SCOPED_TRACE("swing " + std::to_string(swing));
        const std::array<Hit, Steps> swung = Hits(BuildThemeSounds(Rims(swing)).sounds[0].clips[0]);
        // At 62 % the second 16th of each 8th starts 62 % of the way through the 8th.
        const auto late = std::llround((swing / 50.0 - 1.0) * StepFrames);
        for (int step = 0; step < Steps; ++step) {
            EXPECT_NEAR(swung[step].onset - straight[step].onset, step % 2 == 1 ? late : 0, 2)
                << "step " << step;
        }
    }
}

TEST(Groove, HandsDriftALittleOffTheGridButNeverOnTheBeat) {
    const std::array<Hit, Steps> hits = Hits(BuildThemeSounds(Rims(50)).sounds[0].clips[0]);
    // What the detector adds to a hit's start, read on the first beat (never moved).
    const std::int64_t latency = hits[0].onset;
    std::int64_t widest = 0;
    float quietest = 1.0f, loudest = 0.0f;
    for (int step = 0; step < Steps; ++step) {
        const std::int64_t drift = hits[step].onset - latency - step * StepFrames;
        if (step % 4 == 0) {
            EXPECT_NEAR(drift, 0, 2) << "the beat of step " << step << " moved";
        }
        EXPECT_LE(std::abs(drift), 72 + 2) << "step " << step << " is more than 1.5 ms off";
        widest = std::max(widest, std::abs(drift));
        quietest = std::min(quietest, hits[step].peak);
        loudest = std::max(loudest, hits[step].peak);
    }
    EXPECT_GT(widest, 10) << "no hit left the grid";
    EXPECT_GT(loudest / quietest, 1.03f) << "every hit equally loud";
}

TEST(Groove, EveryBuildAndEveryLoopIsTheSame) {
    ThemeSoundSpec spec = Rims(58);
    // A second, longer-period sound: a special loop of two bars against the one-bar loop.
    spec.sounds.push_back(spec.sounds[0]);
    spec.sounds[1].id = 1;
    spec.sounds[1].instrument = "shaker";
    spec.sounds[1].periodBars = 2;
    spec.sounds[1].clip.pattern = "x.x.x.x.x.x.x.x.x.xxx.x.xxxxx.xx";
    const ThemeSoundBank one = BuildThemeSounds(spec, {.threads = 1});
    const ThemeSoundBank many = BuildThemeSounds(spec, {.threads = 3});
    for (std::size_t s = 0; s < one.sounds.size(); ++s) {
        EXPECT_EQ(one.sounds[s].clips[0].samples, many.sounds[s].clips[0].samples) << "sound " << s;
    }
    // Four loops of the stage: the second pair of loops repeats the first, sample for sample.
    const std::array<int, 2> ids{0, 1};
    const std::vector<float> mix = MixStage(one, ids, one.loopFrames * 4);
    const std::size_t half = mix.size() / 2;
    EXPECT_TRUE(std::equal(mix.begin(), mix.begin() + static_cast<std::ptrdiff_t>(half),
                           mix.begin() + static_cast<std::ptrdiff_t>(half)));
}

}  // namespace
}  // namespace content::synth
