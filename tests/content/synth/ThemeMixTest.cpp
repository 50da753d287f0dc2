// A full stage of every built-in theme through the game's final mix (bus compressor and
// limiter), measured as a producer would measure a saved beat: loudness and true peak by EBU
// R128, the balance of the families, what a small speaker keeps, presence and width.

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSynth.h"
#include "tests/content/synth/StageFigures.h"

namespace content::synth {
namespace {

struct MixCase {
    ThemeMode mode;
    int index;
    std::string name;
};

std::ostream& operator<<(std::ostream& out, const MixCase& c) {
    return out << c.name;
}

std::vector<MixCase> AllThemes() {
    std::vector<MixCase> cases;
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const std::vector<std::string>& names = ThemeNames(mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            cases.push_back({mode, static_cast<int>(i), names[i]});
        }
    }
    return cases;
}

class ThemeMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(ThemeMix, FullStageThroughTheFinalMixSoundsFinished) {
    const MixCase& c = GetParam();
    const ThemeSoundBank bank = BuildThemeSounds(LoadBuiltInThemeSoundSpec(c.mode, c.index));
    const StageFigures f = MeasureStage(bank);
    std::printf(
        "%-10s %6.1f LUFS %6.1f dBTP  families %4.1f LU  250 Hz high-pass -%4.2f LU  "
        "2-6 kHz %4.1f %%  side/mid %6.1f dB  mono -%3.1f LU  limiter %4.1f dB (%4.1f %% over "
        "1 dB)\n",
        c.name.c_str(), f.lufs, f.truePeakDb, f.familySpreadLu, f.smallSpeakerLossLu,
        100.0 * f.presenceShare, f.sideToMidDb, f.monoLossLu, f.limitingDb, 100.0 * f.limitedShare);

    EXPECT_GE(f.lufs, -15.0);
    EXPECT_LE(f.lufs, -13.0);
    EXPECT_LE(f.truePeakDb, -1.0);
    EXPECT_EQ(f.clipped, 0u);
    EXPECT_LE(f.familySpreadLu, 6.0);
    // A phone speaker keeps the stage: the kick, toms and basses carry harmonics above 250 Hz.
    EXPECT_LE(f.smallSpeakerLossLu, 2.5);
    // Presence a phone speaker carries, without harshness.
    EXPECT_GE(f.presenceShare, 0.08);
    EXPECT_LE(f.presenceShare, 0.20);
    // The width comes from pans and unrelated sides, never from cancelling: mono keeps it all.
    EXPECT_LE(f.monoLossLu, 1.5);
    // Wide enough to fill a pair of headphones, not so wide that the middle goes hollow.
    EXPECT_GE(f.sideToMidDb, -12.0);
    EXPECT_LE(f.sideToMidDb, -6.0);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ThemeMix, ::testing::ValuesIn(AllThemes()),
                         [](const ::testing::TestParamInfo<MixCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace content::synth
