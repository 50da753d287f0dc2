// The DJ themes are remixes of their normal twins, not copies: a club tempo, the twin's key
// root, recipes of their own and a full stage that sounds clearly different. Also the club kit
// and the sweeps the remixes are built from.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <complex>
#include <cstdio>
#include <numbers>
#include <string>
#include <vector>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/StageMix.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"
#include "tests/content/synth/StageFigures.h"

namespace content::synth {
namespace {

struct Pair {
    int dj;
    int twin;
    std::string name;
};

std::ostream& operator<<(std::ostream& out, const Pair& p) {
    return out << p.name;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A DJ theme's twin is the normal theme of the same name without "DJ_".
std::vector<Pair> AllPairs() {
    std::vector<Pair> pairs;
    const std::vector<std::string>& dj = ThemeNames(ThemeMode::Dj);
    const std::vector<std::string>& normal = ThemeNames(ThemeMode::Normal);
    for (std::size_t i = 0; i < dj.size(); ++i) {
        const std::string twin = Lower(dj[i].substr(3));
        const auto it = std::find_if(normal.begin(), normal.end(),
                                     [&](const std::string& n) { return Lower(n) == twin; });
        pairs.push_back(
            {static_cast<int>(i), it == normal.end() ? -1 : int(it - normal.begin()), dj[i]});
    }
    return pairs;
}

// Everything that shapes a sound; the id and the name do not.
bool SameClip(const ClipRecipe& a, const ClipRecipe& b) {
    return a.pattern == b.pattern && a.notes == b.notes && a.vowels == b.vowels;
}

bool SameRecipe(const SoundRecipe& a, const SoundRecipe& b) {
    if (a.variations.size() != b.variations.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.variations.size(); ++i) {
        if (!SameClip(a.variations[i], b.variations[i])) {
            return false;
        }
    }
    return a.family == b.family && a.instrument == b.instrument && SameClip(a.clip, b.clip) &&
           a.harmony == b.harmony && a.octave == b.octave && a.voicing == b.voicing &&
           a.vowel == b.vowel && a.gainDb == b.gainDb && a.pan == b.pan && a.reverb == b.reverb &&
           a.echo == b.echo && a.echoSteps == b.echoSteps && a.chorus == b.chorus &&
           a.legato == b.legato &&
           a.periodBars == b.periodBars && a.halfClip == b.halfClip && a.attack == b.attack &&
           a.decay == b.decay && a.release == b.release && a.cutoff == b.cutoff &&
           a.brightness == b.brightness && a.punch == b.punch;
}

// In place, radix 2; the size is a power of two.
void Fft(std::vector<std::complex<double>>& x) {
    const std::size_t n = x.size();
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) {
            j ^= bit;
        }
        j ^= bit;
        if (i < j) {
            std::swap(x[i], x[j]);
        }
    }
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const std::complex<double> step = std::polar(1.0, -2.0 * std::numbers::pi / len);
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1.0;
            for (std::size_t k = 0; k < len / 2; ++k) {
                const std::complex<double> u = x[i + k];
                const std::complex<double> v = x[i + k + len / 2] * w;
                x[i + k] = u + v;
                x[i + k + len / 2] = u - v;
                w *= step;
            }
        }
    }
}

// Third-octave centres 1000 * 2^(n/3) Hz, from about 25 Hz to 16 kHz.
constexpr int LowestBand = -16;
constexpr int HighestBand = 12;

// Level (dB) of each third-octave band of a stereo mix: both channels' power, Hann-windowed
// frames averaged over the whole mix.
std::vector<double> BandLevels(const std::vector<float>& stereo) {
    constexpr std::size_t N = 16384;
    const std::size_t frames = stereo.size() / 2;
    std::vector<double> power(N / 2, 0.0);
    std::vector<std::complex<double>> buffer(N);
    for (std::size_t start = 0; start + N <= frames; start += N / 2) {
        for (int c = 0; c < 2; ++c) {
            for (std::size_t i = 0; i < N; ++i) {
                const double hann = 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * i / N);
                buffer[i] = stereo[(start + i) * 2 + static_cast<std::size_t>(c)] * hann;
            }
            Fft(buffer);
            for (std::size_t k = 0; k < N / 2; ++k) {
                power[k] += std::norm(buffer[k]);
            }
        }
    }
    std::vector<double> levels;
    for (int n = LowestBand; n <= HighestBand; ++n) {
        const double centre = 1000.0 * std::exp2(n / 3.0);
        const double low = centre * std::exp2(-1.0 / 6.0), high = centre * std::exp2(1.0 / 6.0);
        double sum = 1e-30;
        for (std::size_t k = 1; k < N / 2; ++k) {
            const double hz = static_cast<double>(k) * SampleRate / N;
            if (hz >= low && hz < high) {
                sum += power[k];
            }
        }
        levels.push_back(10.0 * std::log10(sum));
    }
    return levels;
}

// A stage through the game's final mix, 30 s of whole loops.
std::vector<float> Heard(const ThemeSoundBank& bank, const std::vector<int>& ids) {
    const std::int64_t loops = (30 * SampleRate + bank.loopFrames - 1) / bank.loopFrames;
    return ThroughFinalMix(MixStage(bank, ids, loops * bank.loopFrames));
}

// RMS difference of the two mixes' third-octave band levels (dB), and its mean offset.
struct Distance {
    double rms = 0.0;
    double offset = 0.0;
};

Distance BandDistance(const std::vector<float>& a, const std::vector<float>& b) {
    const std::vector<double> la = BandLevels(a), lb = BandLevels(b);
    Distance d;
    for (std::size_t i = 0; i < la.size(); ++i) {
        d.rms += (la[i] - lb[i]) * (la[i] - lb[i]);
        d.offset += la[i] - lb[i];
    }
    d.rms = std::sqrt(d.rms / static_cast<double>(la.size()));
    d.offset /= static_cast<double>(la.size());
    return d;
}

class DjSongs : public ::testing::TestWithParam<Pair> {
  protected:
    void SetUp() override {
        ASSERT_GE(GetParam().twin, 0) << GetParam().name << " has no normal twin";
        dj = LoadBuiltInThemeSoundSpec(ThemeMode::Dj, GetParam().dj);
        twin = LoadBuiltInThemeSoundSpec(ThemeMode::Normal, GetParam().twin);
    }
    ThemeSoundSpec dj, twin;
};

TEST_P(DjSongs, RemixesTheTwinAtAClubTempoInItsKey) {
    EXPECT_GE(dj.bpm, 118.0);
    EXPECT_LE(dj.bpm, 128.0);
    EXPECT_NE(dj.bpm, twin.bpm) << "a remix has its own tempo";
    EXPECT_EQ(dj.keyRoot, twin.keyRoot) << dj.key << " against the twin's " << twin.key;
    // Every grid step starts on a whole sample, so hits and loops stay sample-exact.
    const double stepFrames = 60.0 * SampleRate / dj.bpm / 4.0;
    EXPECT_EQ(stepFrames, std::round(stepFrames));
}

TEST_P(DjSongs, CopiesNoRecipeOfTheTwin) {
    ASSERT_TRUE(SameRecipe(twin.sounds[0], twin.sounds[0])) << "the comparison sees a copy";
    for (const SoundRecipe& mine : dj.sounds) {
        for (const SoundRecipe& theirs : twin.sounds) {
            EXPECT_FALSE(SameRecipe(mine, theirs))
                << dj.name << " pad " << mine.id << " (" << mine.name << ") is " << twin.name
                << " sound " << theirs.id << " (" << theirs.name << ") unchanged";
        }
    }
}

TEST_P(DjSongs, FullStageSoundsAtLeastFourDecibelsAwayFromTheTwin) {
    const ThemeSoundBank mine = BuildThemeSounds(dj);
    const ThemeSoundBank theirs = BuildThemeSounds(twin);
    // Both full stages are seven sounds: the twin's seven slots, the DJ theme's first seven
    // pads (no more than seven pads sound at once).
    const Distance d =
        BandDistance(Heard(mine, FullStageIds(mine)), Heard(theirs, FullStageIds(theirs)));
    std::printf("%-10s to %-8s %4.1f dB (level %+4.1f dB)\n", dj.name.c_str(), twin.name.c_str(),
                d.rms, d.offset);
    EXPECT_GE(d.rms, 4.0);
}

// The club kit and the sweeps, each alone on a small DJ stage: 120 BPM, two bars, so a step is
// 6000 frames and the loop 192000.
ThemeSoundBank BuildClub(const std::string& sounds) {
    const std::string text =
        R"({"name": "Club", "mode": "dj", "index": 0, "bpm": 120, "bars": 2, "key": "A",
            "scale": "minor", "progression": [1], "sounds": [)" +
        sounds + "]}";
    return BuildThemeSounds(ParseThemeSoundSpec(text, "Club.json"));
}

constexpr std::int64_t StepFrames = 6000;

// Level (dB) of the mid signal over frames [from, to) of a clip.
double LevelDb(const SynthClip& clip, std::int64_t from, std::int64_t to) {
    double sum = 0.0;
    for (std::int64_t f = from; f < to; ++f) {
        const double mid = 0.5 * (clip.samples[f * 2] + clip.samples[f * 2 + 1]);
        sum += mid * mid;
    }
    return 10.0 * std::log10(std::max(sum / static_cast<double>(to - from), 1e-20));
}

// Sign changes of the mid signal per second over frames [from, to): rises with pitch and with
// the centre of a noise band.
double Crossings(const SynthClip& clip, std::int64_t from, std::int64_t to) {
    int count = 0;
    float last = 0.0f;
    for (std::int64_t f = from; f < to; ++f) {
        const float mid = clip.samples[f * 2] + clip.samples[f * 2 + 1];
        if ((mid > 0.0f) != (last > 0.0f)) {
            ++count;
        }
        last = mid;
    }
    return count * static_cast<double>(SampleRate) / static_cast<double>(to - from);
}

TEST(ClubSounds, SweepsMoveTheWayTheirNamesSay) {
    constexpr double Any = 1e9;
    enum class Tone { Rises, Falls, Same };
    struct Case {
        const char* instrument;
        const char* pattern;
        std::int64_t early, late;  // frames compared: [early, early + w) against [late, late + w)
        double minRise, maxRise;   // dB the late part is louder by
        Tone tone;                 // how the late part's zero crossings compare
    };
    const std::int64_t w = 2 * StepFrames;
    const std::vector<Case> cases{
        // Held over the second bar: they climb into the loop start.
        {"noiseup", "................x---------------", 16 * StepFrames, 30 * StepFrames, 10.0, Any,
         Tone::Rises},
        // A crash backwards only swells; its band stays where it is.
        {"reversecrash", "................x---------------", 16 * StepFrames, 30 * StepFrames, 20.0,
         Any, Tone::Same},
        {"noisedown", "x---------------................", 0, 14 * StepFrames, -Any, -6.0,
         Tone::Falls},
        // A sub drop falls in pitch; its level is not what is compared.
        {"subdrop", "x...............................", 0, 5 * StepFrames, -Any, Any, Tone::Falls},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.instrument);
        const ThemeSoundBank bank =
            BuildClub(std::string(R"({"id": 0, "family": "effects",
            "instrument": ")") +
                      c.instrument + R"(", "octave": 2, "pattern": ")" + c.pattern + "\"}");
        const SynthClip& clip = bank.sounds[0].clips[0];
        const double rise = LevelDb(clip, c.late, c.late + w) - LevelDb(clip, c.early, c.early + w);
        EXPECT_GE(rise, c.minRise);
        EXPECT_LE(rise, c.maxRise);
        const double early = Crossings(clip, c.early, c.early + w);
        const double late = Crossings(clip, c.late, c.late + w);
        if (c.tone == Tone::Rises) {
            EXPECT_GT(late, early * 1.2) << early << " against " << late << " per s";
        } else if (c.tone == Tone::Falls) {
            EXPECT_LT(late, early * 0.8) << early << " against " << late << " per s";
        }
    }
    // A riser held to the end lands on the loop start: just after the seam it is gone.
    const ThemeSoundBank riser = BuildClub(R"({"id": 0, "family": "effects",
        "instrument": "noiseup", "pattern": "................x---------------"})");
    const SynthClip& clip = riser.sounds[0].clips[0];
    EXPECT_LE(LevelDb(clip, StepFrames / 2, 2 * StepFrames),
              LevelDb(clip, 31 * StepFrames, 32 * StepFrames) - 40.0);
}

TEST(ClubSounds, BassDucksUnderTheClubKitsKicks) {
    // A held bass with a club kick on every beat, and the same bass under hats alone.
    const std::string bass = R"({"id": 1, "family": "melodies", "instrument": "bass",
        "octave": 2, "pattern": "x---------------", "legato": 1.0})";
    const ThemeSoundBank kicked = BuildClub(R"({"id": 0, "family": "beats",
        "instrument": "clubkit", "pattern": "k...k...k...k..."}, )" +
                                            bass);
    const ThemeSoundBank plain = BuildClub(R"({"id": 0, "family": "beats",
        "instrument": "clubkit", "pattern": "..h...h...h...h."}, )" +
                                           bass);
    // Just after the second beat's kick against the middle of the beat after it.
    auto dip = [](const ThemeSoundBank& bank) {
        const SynthClip& clip = bank.sounds[1].clips[0];
        const std::int64_t kick = 4 * StepFrames;
        return LevelDb(clip, kick + 5 * 48, kick + 35 * 48) -
               LevelDb(clip, kick + 3 * StepFrames, kick + 3 * StepFrames + 30 * 48);
    };
    EXPECT_LT(dip(kicked), -3.0);
    EXPECT_GT(dip(plain), -1.0);
}

// Share of a mix's energy in the third-octave bands from `lowHz` up.
double ShareFrom(const std::vector<float>& mix, float lowHz) {
    const auto levels = ThirdOctaveLevels(mix);
    double all = 0.0, above = 0.0;
    for (std::size_t b = 0; b < levels.size(); ++b) {
        const double energy = std::pow(10.0, levels[b] / 10.0);
        all += energy;
        above += ThirdOctaveCentres[b] >= lowHz ? energy : 0.0;
    }
    return above / all;
}

TEST(ClubSounds, ACutoffOrAStickMovesTheKitsEdgeIntoThePresenceBand) {
    struct Case {
        const char* drums;
        const char* pattern;
        const char* option;  // what the recipe adds to the plain kit
        double maxTopShare;  // of the energy above 6.3 kHz, with the option
        double minPresence;  // share of 2-6 kHz, with the option
        double minWidenDb;   // side/mid with the option against without
    };
    const std::vector<Case> cases{
        // Hats and shakers move under the cutoff; the snap keeps its body and loses its air.
        {"hats", "hHhHhHhHhHhHhHhH", R"("cutoff": 5500)", 0.10, 0.70, -0.5},
        {"shaker", "g.ggg.ggg.ggg.gg", R"("cutoff": 5500)", 0.10, 0.70, -0.5},
        {"snap", "....s.......s...", R"("cutoff": 6000)", 0.05, 0.15, -2.0},
        // The stick is two takes, one each side of the tom: wider, and nothing cancels in mono.
        {"toms", "..l..m....l..m..", R"("brightness": 1)", 0.01, 0.10, 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.drums);
        const std::string kit = std::string(R"({"id": 0, "family": "beats",
            "instrument": "clubkit", "pattern": ")") +
                                c.pattern + "\"";
        const std::vector<float> plain = BuildClub(kit + "}").sounds[0].clips[0].samples;
        const std::vector<float> opted =
            BuildClub(kit + ", " + c.option + "}").sounds[0].clips[0].samples;
        const StageFigures was = MeasureMix(plain), is = MeasureMix(opted);
        std::printf(
            "%-6s above 6.3 kHz %4.1f %% -> %4.1f %%  2-6 kHz %4.1f %% -> %4.1f %%  "
            "side/mid %5.1f -> %5.1f dB  mono -%3.1f -> -%3.1f LU\n",
            c.drums, 100.0 * ShareFrom(plain, 6300.0f), 100.0 * ShareFrom(opted, 6300.0f),
            100.0 * was.presenceShare, 100.0 * is.presenceShare, was.sideToMidDb, is.sideToMidDb,
            was.monoLossLu, is.monoLossLu);
        EXPECT_LE(ShareFrom(opted, 6300.0f), c.maxTopShare);
        EXPECT_GE(is.presenceShare, c.minPresence);
        EXPECT_GE(is.sideToMidDb - was.sideToMidDb, c.minWidenDb);
        // Unrelated takes fold down by power: a cancelling pair would lose several LU.
        EXPECT_LE(is.monoLossLu, 1.0);
    }
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, DjSongs, ::testing::ValuesIn(AllPairs()),
                         [](const ::testing::TestParamInfo<Pair>& param) {
                             return param.param.name;
                         });

}  // namespace
}  // namespace content::synth
