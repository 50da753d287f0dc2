// A full stage of every built-in theme through the game's final mix (bus compressor and
// limiter), measured as a producer would measure a saved beat: loudness and true peak by EBU
// R128, the balance of the families, what a small speaker keeps, presence and width.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/Filters.h"
#include "content/synth/Loudness.h"
#include "content/synth/StageMix.h"
#include "content/synth/ThemeSynth.h"
#include "engine/audio/BusCompressor.h"
#include "engine/audio/Mixer.h"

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

// Each channel through `stages` second-order sections of one kind, in place.
enum class Pass { Low, High };
void Filter(std::vector<float>& stereo, Pass pass, float cutoff, std::initializer_list<float> qs) {
    for (float q : qs) {
        for (int c = 0; c < 2; ++c) {
            StateVariableFilter filter(cutoff, q, static_cast<float>(SampleRate));
            for (std::size_t i = static_cast<std::size_t>(c); i < stereo.size(); i += 2) {
                const StateVariableFilter::Out out = filter.Process(stereo[i]);
                stereo[i] = pass == Pass::Low ? out.low : out.high;
            }
        }
    }
}

double Energy(const std::vector<float>& stereo) {
    double sum = 0.0;
    for (float s : stereo) {
        sum += static_cast<double>(s) * s;
    }
    return sum;
}

struct MixFigures {
    double lufs = 0.0;
    double truePeakDb = 0.0;
    std::size_t clipped = 0;
    double familySpreadLu = 0.0;
    double smallSpeakerLossLu = 0.0;  // a 250 Hz high-pass (12 dB per octave)
    double presenceShare = 0.0;       // of the energy, 2-6 kHz (24 dB per octave each side)
    double sideToMidDb = 0.0;
    double limitingDb = 0.0;    // the deepest the limiter takes a sample down
    double limitedShare = 0.0;  // of the samples, those it takes down by over 1 dB
};

MixFigures Measure(const ThemeSoundBank& bank) {
    MixFigures figures;
    const std::vector<int> ids = FullStageIds(bank);
    // 30 s or more, as a saved beat; whole loops so every clip of a cycle is heard.
    const std::int64_t loops = (30 * SampleRate + bank.loopFrames - 1) / bank.loopFrames;
    const std::int64_t frames = std::max<std::int64_t>(loops, 4) * bank.loopFrames;
    const std::vector<float> stage = MixStage(bank, ids, frames);
    const std::vector<float> mix = ThroughFinalMix(stage);
    {
        // The compressor alone, in the same buffers: what the limiter then had to take off.
        std::vector<float> compressed = stage;
        engine::BusCompressor compressor;
        compressor.Configure(SampleRate, engine::Mixer::MasterBusSettings());
        for (std::size_t done = 0; done < compressed.size(); done += 1024) {
            compressor.Process(
                compressed.data() + done,
                static_cast<int>(std::min<std::size_t>(1024, compressed.size() - done) / 2), 2);
        }
        std::size_t limited = 0;
        for (std::size_t i = 0; i < mix.size(); ++i) {
            if (std::fabs(compressed[i]) > 1e-3f) {
                const double db = 20.0 * std::log10(std::fabs(compressed[i] / mix[i]));
                figures.limitingDb = std::max(figures.limitingDb, db);
                limited += db > 1.0;
            }
        }
        figures.limitedShare = static_cast<double>(limited) / static_cast<double>(mix.size());
    }

    LoudnessMeter meter;
    meter.Add(mix);
    figures.lufs = meter.Integrated();
    figures.truePeakDb = 20.0 * std::log10(meter.TruePeak());
    figures.clipped = static_cast<std::size_t>(
        std::count_if(mix.begin(), mix.end(), [](float s) { return std::fabs(s) >= 1.0f; }));

    // A family's loudness on the stage: the mean of its sounds', each heard alone.
    std::array<double, 4> sum{}, count{};
    for (int id : ids) {
        const std::array<int, 1> one{id};
        const auto family =
            static_cast<std::size_t>(bank.sounds[static_cast<std::size_t>(id)].family);
        sum[family] += IntegratedLoudness(MixStage(bank, one, frames));
        count[family] += 1.0;
    }
    double loudest = -1e9, quietest = 1e9;
    for (std::size_t family = 0; family < 4; ++family) {
        if (count[family] > 0.0) {
            loudest = std::max(loudest, sum[family] / count[family]);
            quietest = std::min(quietest, sum[family] / count[family]);
        }
    }
    figures.familySpreadLu = loudest - quietest;

    std::vector<float> small = mix;
    Filter(small, Pass::High, 250.0f, {0.7071f});
    figures.smallSpeakerLossLu = figures.lufs - IntegratedLoudness(small);

    std::vector<float> band = mix;
    Filter(band, Pass::High, 2000.0f, {0.5412f, 1.3066f});
    Filter(band, Pass::Low, 6000.0f, {0.5412f, 1.3066f});
    figures.presenceShare = Energy(band) / Energy(mix);

    double mid = 0.0, side = 0.0;
    for (std::size_t i = 0; i < mix.size(); i += 2) {
        const double m = 0.5 * (mix[i] + mix[i + 1]);
        const double s = 0.5 * (mix[i] - mix[i + 1]);
        mid += m * m;
        side += s * s;
    }
    figures.sideToMidDb = 10.0 * std::log10(std::max(side, 1e-30) / mid);
    return figures;
}

class ThemeMix : public ::testing::TestWithParam<MixCase> {};

TEST_P(ThemeMix, FullStageThroughTheFinalMixSoundsFinished) {
    const MixCase& c = GetParam();
    const ThemeSoundBank bank = BuildThemeSounds(LoadBuiltInThemeSoundSpec(c.mode, c.index));
    const MixFigures f = Measure(bank);
    std::printf(
        "%-10s %6.1f LUFS %6.1f dBTP  families %4.1f LU  250 Hz high-pass -%4.1f LU  "
        "2-6 kHz %4.1f %%  side/mid %6.1f dB  limiter %4.1f dB (%4.1f %% over 1 dB)\n",
        c.name.c_str(), f.lufs, f.truePeakDb, f.familySpreadLu, f.smallSpeakerLossLu,
        100.0 * f.presenceShare, f.sideToMidDb, f.limitingDb, 100.0 * f.limitedShare);

    EXPECT_GE(f.lufs, -15.0);
    EXPECT_LE(f.lufs, -13.0);
    EXPECT_LE(f.truePeakDb, -1.0);
    EXPECT_EQ(f.clipped, 0u);
    EXPECT_LE(f.familySpreadLu, 6.0);
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ThemeMix, ::testing::ValuesIn(AllThemes()),
                         [](const ::testing::TestParamInfo<MixCase>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace content::synth
