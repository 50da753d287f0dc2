#include "content/synth/StageLevel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "content/synth/ThemeSynth.h"

namespace content::synth {
namespace {

// The levelling as first written: the whole stage, then the whole final mix, kept in buffers.
double WholeBufferGainDb(const ThemeSoundBank& bank, const std::vector<int>& ids,
                         std::int64_t frames, double target, double intoBus) {
    const std::vector<float> sum = MixStage(bank, ids, frames);
    const double sumLufs = IntegratedLoudness(sum);
    double gainDb = target - intoBus - sumLufs;
    for (int pass = 0; pass < 2; ++pass) {
        std::vector<float> heard = sum;
        const auto gain = static_cast<float>(std::pow(10.0, gainDb / 20.0));
        for (float& s : heard) {
            s *= gain;
        }
        gainDb += target - IntegratedLoudness(ThroughFinalMix(heard));
    }
    return gainDb;
}

// Exactly the same level: the stage's gain is baked into every clip, so any difference would
// change the sound of the theme.
TEST(StageLevel, MatchesTheWholeBufferRenderExactly) {
    struct Case {
        ThemeMode mode;
        int index;
        const char* why;
    };
    const Case cases[] = {
        {ThemeMode::Normal, 4, "clips spanning two loops"},
        {ThemeMode::Dj, 5, "special loops on their own periods"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        const ThemeSoundBank bank = BuildThemeSounds(LoadBuiltInThemeSoundSpec(c.mode, c.index));
        const std::vector<int> ids = FullStageIds(bank);
        // Not a whole number of loops or buffers, so the last runs are partial.
        const std::int64_t frames = bank.loopFrames * 3 + 1234;
        EXPECT_EQ(StageLevelGainDb(bank, ids, frames, -14.0, 7.0),
                  WholeBufferGainDb(bank, ids, frames, -14.0, 7.0));
    }
}

// Levelling leaves true peak out for speed; the loudness it reads must not move, and a meter
// without true peak must not answer a true-peak question with a made-up number.
TEST(StageLevel, ALoudnessOnlyMeterReadsTheSameLoudnessAndRefusesTruePeak) {
    std::vector<float> tone(48000 * 3 * 2);
    for (std::size_t f = 0; f < tone.size() / 2; ++f) {
        const double t = static_cast<double>(f) / 48000.0;
        const auto s = static_cast<float>(0.3 * std::sin(2.0 * 3.14159265358979 * 440.0 * t) *
                                          (0.5 + 0.5 * std::sin(2.0 * 3.14159265358979 * 0.7 * t)));
        tone[f * 2] = s;
        tone[f * 2 + 1] = 0.5f * s;
    }
    LoudnessMeter full;
    LoudnessMeter only(LoudnessMeter::Measures::LoudnessOnly);
    // In uneven pieces, as the levelling feeds it buffer by buffer.
    full.Add(tone);
    for (std::size_t at = 0; at < tone.size(); at += 2 * 777) {
        only.Add(std::span<const float>(tone).subspan(
            at, std::min<std::size_t>(2 * 777, tone.size() - at)));
    }
    EXPECT_EQ(only.Integrated(), full.Integrated());
    EXPECT_GT(full.TruePeak(), 0.29);
    EXPECT_THROW((void)only.TruePeak(), std::logic_error);
}

TEST(StageLevel, SilenceNeedsNoGain) {
    ThemeSoundBank bank;
    bank.loopFrames = 4800;
    SynthSound& sound = bank.sounds.emplace_back();
    sound.clips.push_back(SynthClip{std::vector<float>(9600, 0.0f)});
    const std::vector<int> ids{0};
    EXPECT_EQ(StageLevelGainDb(bank, ids, 48000, -14.0, 7.0), 0.0);
}

}  // namespace
}  // namespace content::synth
