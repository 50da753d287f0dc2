// Every built-in theme, built for real: loop-exact clips, clean seams, sane levels, and a
// full stage that never clips. One case per theme, so a failure names the theme.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <functional>
#include <iomanip>
#include <nlohmann/json.hpp>
#include <numeric>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/Loudness.h"
#include "content/synth/StageHeadroom.h"
#include "content/synth/ThemeSynth.h"

namespace content::synth {
namespace {

struct ThemeCase {
    ThemeMode mode;
    int index;
    const char* name;
    // Of the theme's clips as 16-bit PCM (the file's "soundHash"): changes when its sound changes.
    // The same in debug, optimised and sanitizer builds of x86-64; another CPU or maths library may
    // round differently and need its own values.
    std::uint64_t hash;
};

std::ostream& operator<<(std::ostream& out, const ThemeCase& c) {
    return out << c.name;
}

// Hash of every clip rounded to 16-bit PCM, as it would be heard.
std::uint64_t PcmHash(const ThemeSoundBank& bank) {
    std::uint64_t hash = 1469598103934665603ULL;
    for (const SynthSound& sound : bank.sounds) {
        for (const SynthClip& clip : sound.clips) {
            for (float s : clip.samples) {
                const float scaled = std::clamp(s, -1.0f, 1.0f) * 32767.0f;
                const auto pcm = static_cast<std::uint16_t>(
                    static_cast<std::int16_t>(scaled + (scaled < 0.0f ? -0.5f : 0.5f)));
                hash = (hash ^ (pcm & 0xFF)) * 1099511628211ULL;
                hash = (hash ^ (pcm >> 8)) * 1099511628211ULL;
            }
        }
    }
    return hash;
}

// The loudest a stage can get, sample by sample: at every loop time, the `maxActive` largest
// pushes of one sign among all sounds, where a sound may be on any of its clips and a special
// loop may have started at any loop start.
float ExactStagePeak(const ThemeSoundBank& bank, int maxActive) {
    struct Source {
        const float* samples;
        std::int64_t frames;
        std::int64_t period;  // positions that can sound together differ by multiples of this
    };
    const std::int64_t loop = bank.loopFrames;
    std::vector<std::vector<Source>> sounds;
    for (const SynthSound& sound : bank.sounds) {
        auto& sources = sounds.emplace_back();
        for (const SynthClip& clip : sound.clips) {
            sources.push_back({clip.samples.data(), clip.Frames(), std::gcd(loop, clip.Frames())});
        }
    }
    const std::size_t take =
        std::min<std::size_t>({static_cast<std::size_t>(maxActive), sounds.size(), 32});
    std::vector<float> high(sounds.size()), low(sounds.size());
    float worst = 0.0f;
    for (std::int64_t t = 0; t < loop; ++t) {
        for (int c = 0; c < 2; ++c) {
            for (std::size_t s = 0; s < sounds.size(); ++s) {
                float hi = 0.0f, lo = 0.0f;
                for (const Source& source : sounds[s]) {
                    for (std::int64_t p = t % source.period; p < source.frames;
                         p += source.period) {
                        const float x = source.samples[p * 2 + c];
                        hi = x > hi ? x : hi;
                        lo = x < lo ? x : lo;
                    }
                }
                high[s] = hi;
                low[s] = -lo;
            }
            for (const float* values : {high.data(), low.data()}) {
                // Sum of the `take` largest values, kept sorted in a small array.
                float top[32] = {};
                for (std::size_t s = 0; s < sounds.size(); ++s) {
                    float v = values[s];
                    for (std::size_t k = 0; k < take; ++k) {
                        if (v > top[k]) {
                            std::swap(v, top[k]);
                        }
                    }
                }
                float sum = 0.0f;
                for (std::size_t k = 0; k < take; ++k) {
                    sum += top[k];
                }
                worst = std::max(worst, sum);
            }
        }
    }
    return worst;
}

float Db(float x) {
    return 20.0f * std::log10(std::max(x, 1e-9f));
}

class ThemeSounds : public ::testing::TestWithParam<ThemeCase> {};

TEST_P(ThemeSounds, BuildsLoopExactCleanClipsThatLayerWithoutClipping) {
    const ThemeCase& c = GetParam();
    const ThemeSoundSpec spec = LoadBuiltInThemeSoundSpec(c.mode, c.index);
    const ThemeSoundBank bank = BuildThemeSounds(spec);
    ASSERT_EQ(bank.sounds.size(), spec.sounds.size());
    EXPECT_EQ(bank.loopFrames, std::llround(spec.bars * 4 * 60.0 * 48000.0 / spec.bpm));

    for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
        const SoundRecipe& recipe = spec.sounds[i];
        const SynthSound& sound = bank.sounds[i];
        SCOPED_TRACE(recipe.name + " (sound " + std::to_string(i) + ")");
        ASSERT_EQ(sound.clips.size(), 1 + recipe.variations.size());
        std::int64_t frames = bank.loopFrames * (recipe.halfClip ? 2 : 1);
        if (recipe.periodBars > 0) {
            frames = bank.loopFrames / spec.bars * recipe.periodBars;
            EXPECT_NEAR(sound.periodSeconds, static_cast<double>(frames) / 48000.0, 1e-9);
        }
        float peak = 0.0f;
        std::vector<float> interiorJumps;
        for (const SynthClip& clip : sound.clips) {
            ASSERT_EQ(clip.channels, 2);
            ASSERT_EQ(clip.sampleRate, 48000);
            ASSERT_EQ(clip.Frames(), frames);
            const float* x = clip.samples.data();
            float interiorJump = 0.0f;
            std::size_t broken = 0;
            for (std::size_t k = 0; k < clip.samples.size(); ++k) {
                broken += !std::isfinite(x[k]);
                peak = std::max(peak, std::fabs(x[k]));
                if (k >= 2) {
                    interiorJump = std::max(interiorJump, std::fabs(x[k] - x[k - 2]));
                }
            }
            ASSERT_EQ(broken, 0u) << "samples that are NaN or infinite";
            interiorJumps.push_back(interiorJump);
            // No offset: a pulse wave's DC would cost headroom and thump at every note.
            float clipPeak = 0.0f;
            for (float v : clip.samples) {
                clipPeak = std::max(clipPeak, std::fabs(v));
            }
            for (int ch = 0; ch < 2; ++ch) {
                double sum = 0.0;
                for (std::int64_t f = 0; f < frames; ++f) {
                    sum += x[f * 2 + ch];
                }
                EXPECT_LE(std::fabs(sum / static_cast<double>(frames)), 1e-3 * clipPeak)
                    << "DC offset on channel " << ch;
            }
        }
        // The clips play in a cycle (a single clip after itself): no change of clip may step
        // further than the clips do inside.
        for (std::size_t k = 0; k < sound.clips.size(); ++k) {
            const SynthClip& from = sound.clips[k];
            const SynthClip& to = sound.clips[(k + 1) % sound.clips.size()];
            const float allowed =
                std::max(interiorJumps[k], interiorJumps[(k + 1) % sound.clips.size()]);
            for (int ch = 0; ch < 2; ++ch) {
                const float seam = std::fabs(to.samples[ch] - from.samples[(frames - 1) * 2 + ch]);
                EXPECT_LE(seam, allowed * 1.5f + 1e-6f) << "clip " << k << " channel " << ch;
            }
        }
        EXPECT_GT(Db(peak), -30.0f) << "nearly silent";
        // Levelled by loudness, a stab peaks higher than a pad; the bus compressor's make-up
        // gain, not the clips, brings the stage up, so every clip keeps room under full scale.
        EXPECT_LT(Db(peak), -1.5f) << "louder than a layer should be";
    }

    // Levelled by loudness per family: every sound of a family at one loudness (past its
    // recipe's gainDb), and the families close enough that any sound added is heard.
    {
        const double stageDb = 20.0 * std::log10(static_cast<double>(bank.stageGain));
        std::array<double, 4> low{}, high{};
        low.fill(1e9);
        high.fill(-1e9);
        std::array<double, 4> sum{}, count{};
        for (std::size_t i = 0; i < bank.sounds.size(); ++i) {
            LoudnessMeter meter;
            for (const SynthClip& clip : bank.sounds[i].clips) {
                meter.Add(clip.samples);
            }
            const double heard = meter.Integrated();
            const double levelled = heard - stageDb - spec.sounds[i].gainDb;
            const auto f = static_cast<std::size_t>(spec.sounds[i].family);
            sum[f] += heard;
            count[f] += 1.0;
            low[f] = std::min(low[f], levelled);
            high[f] = std::max(high[f], levelled);
        }
        for (std::size_t f = 0; f < 4; ++f) {
            // Within 1 LU: the stage gain moves a sparse sound's quietest blocks under the meter's
            // absolute gate.
            if (high[f] > low[f] - 1.0) {
                EXPECT_LE(high[f] - low[f], 1.0) << "family " << f << " is not levelled";
            }
        }
        double loudest = -1e9, quietest = 1e9;
        for (std::size_t f = 0; f < 4; ++f) {
            if (count[f] > 0.0) {
                loudest = std::max(loudest, sum[f] / count[f]);
                quietest = std::min(quietest, sum[f] / count[f]);
            }
        }
        EXPECT_LE(loudest - quietest, 6.0)
            << "families from " << quietest << " to " << loudest << " LUFS on average";
    }

    const int maxActive = MaxSimultaneousSounds(spec);
    const float exact = ExactStagePeak(bank, maxActive);
    // The final mix takes the sum down to its ceiling; it is never asked to take more than this.
    EXPECT_LT(exact, 3.0f) << "a full stage would overload the final mix: " << Db(exact)
                           << " dBFS";
    // The bound the build turns the theme down by must never be below the truth.
    EXPECT_GE(StagePeakBound(bank, maxActive) + 1e-5f, exact);

    EXPECT_EQ(PcmHash(bank), c.hash)
        << "sound of " << c.name << " changed; if that is meant, set \"soundHash\": \"0x"
        << std::hex << std::setw(16) << std::setfill('0') << PcmHash(bank) << "\" in " << c.name
        << ".json";
}

// Every theme file, with the hash its "soundHash" pins.
std::vector<ThemeCase> AllThemes() {
    std::vector<ThemeCase> cases;
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const std::vector<std::string>& names = ThemeNames(mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            ThemeCase c{mode, static_cast<int>(i), names[i].c_str(), 0};
            for (const EmbeddedFile& file : EmbeddedThemeFiles()) {
                if (file.name == names[i] + ".json") {
                    const auto root = nlohmann::json::parse(file.text);
                    c.hash = std::stoull(root.value("soundHash", std::string("0")), nullptr, 16);
                }
            }
            cases.push_back(c);
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(BuiltIn, ThemeSounds, ::testing::ValuesIn(AllThemes()),
                         [](const ::testing::TestParamInfo<ThemeCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
}  // namespace content::synth
