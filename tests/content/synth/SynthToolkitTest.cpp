// The building blocks the themes rely on: the loop buffer's wrap, envelopes that end in
// silence, oscillators on pitch, vowels that sound different, pitch arithmetic, determinism,
// and the interface sounds.

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <span>
#include <vector>

#include "content/synth/Envelope.h"
#include "content/synth/Filters.h"
#include "content/synth/FormantVoice.h"
#include "content/synth/InterfaceSounds.h"
#include "content/synth/KickDuck.h"
#include "content/synth/LoopBuffer.h"
#include "content/synth/MusicTheory.h"
#include "content/synth/Oscillator.h"
#include "content/synth/Reverb.h"
#include "content/synth/Rng.h"
#include "content/synth/StereoChorus.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"

namespace content::synth {
namespace {

TEST(LoopBuffer, WritesPastTheEndWrapOntoTheStart) {
    LoopBuffer buffer(4);
    const std::vector<float> note{1.0f, 2.0f, 3.0f};
    buffer.AddMono(3, note, 1.0f, -1.0f);  // hard left: only the left channel
    const std::vector<float> expected{2.0f, 0.0f, 3.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(buffer.Samples()[i] / std::sqrt(2.0f), expected[i], 1e-6f) << i;
    }
    buffer.AddStereo(-1, std::vector<float>{0.5f, 0.25f}, 2.0f);
    EXPECT_NEAR(buffer.Samples()[7], 0.5f, 1e-6f);
}

TEST(LoopBuffer, KeepsWhatRunsPastTheEndAsideForTheNextClipWhenAsked) {
    LoopBuffer buffer(4, true);
    buffer.AddMono(2, std::vector<float>{1.0f, 2.0f, 3.0f, 4.0f, 5.0f}, 1.0f, 1.0f);  // right
    std::vector<float> right, spill;
    for (int f = 0; f < 4; ++f) {
        right.push_back(buffer.Samples()[f * 2 + 1] / std::sqrt(2.0f));
    }
    // The spill reaches as far as the note did, and no further.
    for (std::size_t f = 0; f < buffer.Spill().size() / 2; ++f) {
        spill.push_back(buffer.Spill()[f * 2 + 1] / std::sqrt(2.0f));
    }
    EXPECT_EQ(right, (std::vector<float>{0.0f, 0.0f, 1.0f, 2.0f}));
    EXPECT_EQ(spill, (std::vector<float>{3.0f, 4.0f, 5.0f}));
    // A later note that runs on past the spill's end grows it.
    buffer.AddMono(3, std::vector<float>{1.0f, 1.0f, 1.0f, 1.0f, 1.0f}, 1.0f, 1.0f);
    ASSERT_EQ(buffer.Spill().size(), 8u);
    EXPECT_NEAR(buffer.Spill()[1] / std::sqrt(2.0f), 4.0f, 1e-6f);
    EXPECT_NEAR(buffer.Spill()[7] / std::sqrt(2.0f), 1.0f, 1e-6f);
}

// The room a run at a time hears exactly what it hears frame by frame, whatever the runs' lengths
// and wherever they cross the ends of its delay lines (the longest is some 1,700 frames).
TEST(Reverb, ARunAtATimeGivesTheSamplesOfFrameByFrame) {
    Rng rng(42);
    std::vector<float> input(2 * 7000);
    for (std::size_t i = 0; i < input.size(); ++i) {
        input[i] = i < 200 ? 0.9f : 0.3f * rng.Bipolar();  // a burst, then noise
    }
    Reverb byFrame(48000.0f, 0.75f, 0.4f);
    std::vector<float> want(input.size());
    for (std::size_t f = 0; f < input.size() / 2; ++f) {
        byFrame.Process(input[f * 2], input[f * 2 + 1], want[f * 2], want[f * 2 + 1]);
    }
    for (std::size_t run : {std::size_t{1}, std::size_t{255}, std::size_t{1024}, std::size_t{1717},
                            std::size_t{7000}}) {
        SCOPED_TRACE(run);
        Reverb byRun(48000.0f, 0.75f, 0.4f);
        std::vector<float> got(input.size());
        for (std::size_t at = 0; at < input.size(); at += run * 2) {
            const std::size_t size = std::min(run * 2, input.size() - at);
            byRun.Process(std::span<const float>(input).subspan(at, size),
                          std::span<float>(got).subspan(at, size));
        }
        EXPECT_TRUE(got == want);
    }
}

TEST(Envelope, HeldNoteRisesSustainsAndReleasesToExactSilence) {
    Envelope env(0.01f, 0.05f, 0.5f, 0.1f, 0.2f, 48000.0f);
    std::vector<float> levels;
    for (int i = 0; i < env.LengthSamples(); ++i) {
        levels.push_back(env.Next());
    }
    EXPECT_NEAR(levels[479], 1.0f, 1e-3f);   // end of the attack
    EXPECT_NEAR(levels[9000], 0.5f, 0.01f);  // sustaining
    EXPECT_EQ(levels.back(), 0.0f);          // nothing left to click when cut
    EXPECT_EQ(env.LengthSamples(), 9600 + 4800);
}

TEST(Oscillator, EveryShapeRunsAtItsFrequencyWithinFullScale) {
    for (auto shape : {Oscillator::Shape::Sine, Oscillator::Shape::Saw, Oscillator::Shape::Pulse,
                       Oscillator::Shape::Triangle}) {
        Oscillator osc(shape, 48000.0f, 0.1f);
        int rising = 0;
        float previous = osc.Next(440.0f);
        float peak = 0.0f;
        for (int i = 1; i < 48000; ++i) {
            const float s = osc.Next(440.0f);
            peak = std::max(peak, std::fabs(s));
            rising += previous < 0.0f && s >= 0.0f;
            previous = s;
        }
        EXPECT_NEAR(rising, 440, 2) << static_cast<int>(shape);
        EXPECT_LE(peak, 1.3f) << static_cast<int>(shape);
    }
}

// Share of a note's energy in a band around `hz`.
float BandShare(const std::vector<float>& s, float hz) {
    StateVariableFilter band(hz, 3.0f, 48000.0f);
    double inBand = 0.0, all = 0.0;
    for (float x : s) {
        const float b = band.Process(x).band;
        inBand += b * b;
        all += x * x;
    }
    return static_cast<float>(inBand / all);
}

TEST(FormantVoice, VowelsShapeTheSameNoteDifferently) {
    FormantVoice voice(48000.0f, 5);
    FormantVoice::Settings settings;
    auto sing = [&](FormantVoice::Vowel vowel) {
        std::vector<float> out;
        settings.vowel = settings.glideTo = vowel;
        voice.Render(220.0f, 0.5f, settings, out);
        return out;
    };
    const auto ee = sing(FormantVoice::Vowel::Ee);
    const auto ooh = sing(FormantVoice::Vowel::Ooh);
    const auto aah = sing(FormantVoice::Vowel::Aah);
    const auto hum = sing(FormantVoice::Vowel::Mm);
    // "ee" has its second formant high, near 1.9 kHz; "aah" near 1.1 kHz; "ooh" has neither.
    EXPECT_GT(BandShare(ee, 1900.0f), 4.0f * BandShare(ooh, 1900.0f));
    EXPECT_GT(BandShare(aah, 1100.0f), 4.0f * BandShare(ooh, 1100.0f));
    // The hum is the darkest of all.
    EXPECT_LT(BandShare(hum, 2500.0f), BandShare(ooh, 2500.0f));
    EXPECT_EQ(ee.back(), 0.0f);
}

// A bass under a kick: down by the depth while the kick sounds, untouched between kicks, no
// step anywhere, and a kick just before the loop's end still ducks the start of the clip.
TEST(KickDuck, DipsAtEachKickAndCarriesOverTheSeam) {
    constexpr int Frames = 96000;
    std::vector<float> clip(Frames * 2, 1.0f);
    const std::vector<std::int64_t> kicks{12000, Frames - 100};
    const KickDuck duck;
    duck.Apply(clip, kicks, 48000);
    const float floor = std::pow(10.0f, -duck.depthDb / 20.0f);
    EXPECT_NEAR(clip[(12000 + 1000) * 2], floor, 1e-5f);
    EXPECT_EQ(clip[(12000 + 1000) * 2], clip[(12000 + 1000) * 2 + 1]);
    EXPECT_EQ(clip[70000 * 2], 1.0f) << "between kicks";
    EXPECT_NEAR(clip[500 * 2], floor, 1e-5f) << "the dip of the kick before the seam";
    float worst = std::fabs(clip[0] - clip[(Frames - 1) * 2]);
    for (int f = 1; f < Frames; ++f) {
        worst = std::max(worst, std::fabs(clip[f * 2] - clip[(f - 1) * 2]));
    }
    EXPECT_LT(worst, 0.005f) << "the gain steps (a click)";
}

// One pass of `clip` (interleaved stereo) through `chorus`: dry plus the wet at `level`.
std::vector<float> Chorused(StereoChorus& chorus, const std::vector<float>& clip, float level) {
    std::vector<float> out(clip.size());
    for (std::size_t i = 0; i < clip.size(); i += 2) {
        float l = 0.0f, r = 0.0f;
        chorus.Process(clip[i], clip[i + 1], l, r);
        out[i] = clip[i] + level * l;
        out[i + 1] = clip[i + 1] + level * r;
    }
    return out;
}

TEST(StereoChorus, RepeatsSampleForSampleOnEveryPassOfItsClip) {
    // An odd length, so the sway's steps do not divide the clip.
    constexpr std::int64_t Frames = 4801;
    std::vector<float> clip(Frames * 2);
    Rng rng(7);
    for (float& s : clip) {
        s = rng.Bipolar();
    }
    StereoChorus looping(48000.0f, Frames, 20.0f);
    Chorused(looping, clip, 1.0f);
    const std::vector<float> second = Chorused(looping, clip, 1.0f);
    const std::vector<float> third = Chorused(looping, clip, 1.0f);
    EXPECT_EQ(second, third);

    // Primed on the clip's end only, as the synthesis does: the same start as after a repeat.
    constexpr std::int64_t Heard = 2400;
    const std::vector<float> tail(clip.end() - Heard * 2, clip.end());
    StereoChorus primed(48000.0f, Frames, 20.0f);
    primed.Seek(-Heard);
    Chorused(primed, tail, 1.0f);
    EXPECT_EQ(Chorused(primed, clip, 1.0f), second);
}

TEST(StereoChorus, WidensAboveTheLowEndAndFoldsDownToMonoWithoutDeepNotches) {
    constexpr std::int64_t Frames = 96000;
    for (const float hz : {40.0f, 120.0f, 250.0f, 500.0f, 1000.0f, 2000.0f, 4000.0f, 8000.0f}) {
        std::vector<float> clip(Frames * 2);
        for (std::int64_t i = 0; i < Frames; ++i) {
            clip[i * 2] = clip[i * 2 + 1] =
                std::sin(2.0f * std::numbers::pi_v<float> * hz * static_cast<float>(i) / 48000.0f);
        }
        StereoChorus chorus(48000.0f, Frames);
        Chorused(chorus, clip, 1.0f);
        const std::vector<float> out = Chorused(chorus, clip, 1.0f);
        double mid = 0.0, side = 0.0, dry = 0.0;
        for (std::size_t i = 0; i < out.size(); i += 2) {
            const double m = 0.5 * (out[i] + out[i + 1]);
            const double s = 0.5 * (out[i] - out[i + 1]);
            mid += m * m;
            side += s * s;
            dry += static_cast<double>(clip[i]) * clip[i];
        }
        const double widthDb = 10.0 * std::log10(side / mid);
        // The low end stays in the middle; above it the two sides differ.
        if (hz < 50.0f) {
            EXPECT_LT(widthDb, -25.0) << hz << " Hz";
        } else if (hz >= 500.0f) {
            EXPECT_GT(widthDb, -8.0) << hz << " Hz";
        }
        // The delays sway, so no pitch sits in a notch of the fold-down: each keeps at least
        // the dry sound's level in mono.
        EXPECT_GT(10.0 * std::log10(mid / dry), -1.0) << hz << " Hz";
    }
}

TEST(MusicTheory, KeysModesAndDegreesGiveTheRightSemitones) {
    EXPECT_EQ(theory::KeyRoot("C"), 0);
    EXPECT_EQ(theory::KeyRoot("F#"), 6);
    EXPECT_EQ(theory::KeyRoot("Bb"), 10);
    EXPECT_EQ(theory::KeyRoot("Cb"), 11);
    EXPECT_EQ(theory::KeyRoot("c"), -1);
    const auto minor = theory::ScaleSteps("harmonic_minor");
    struct Case {
        int degree, semitones;
    };
    for (const Case& c : std::vector<Case>{
             {0, 0}, {6, 11}, {7, 12}, {9, 15}, {-1, -1}, {-3, -5}, {-7, -12}, {-8, -13}}) {
        EXPECT_EQ(theory::DegreeToSemitones(minor, c.degree), c.semitones) << c.degree;
    }
    EXPECT_NEAR(theory::MidiToHz(69.0f), 440.0f, 1e-3f);
    EXPECT_TRUE(theory::ScaleSteps("blues").empty());
}

const char* SmallTheme = R"({
  "name": "Small", "mode": "normal", "index": 0, "bpm": 120, "bars": 1,
  "key": "D", "scale": "dorian", "progression": [1], "seed": 11,
  "sounds": [
    {"id": 0, "family": "beats", "instrument": "kit", "pattern": "k.h.s.h.k.hhs.ho"},
    {"id": 1, "family": "melodies", "instrument": "pluck", "harmony": "chordscale",
     "pattern": "x.x.x.x.x.x.x.x.", "notes": [0, 2, 4], "reverb": 0.3},
    {"id": 2, "family": "voices", "instrument": "choir", "voicing": [0, 1, 2],
     "pattern": "x---------------", "echo": 0.3}
  ]
})";

TEST(ThemeSynth, SameSeedGivesIdenticalSoundsOnAnyThreadCountAndAnotherSeedDoesNot) {
    ThemeSoundSpec spec = ParseThemeSoundSpec(SmallTheme, "Small");
    const ThemeSoundBank one = BuildThemeSounds(spec, {.threads = 1});
    const ThemeSoundBank three = BuildThemeSounds(spec, {.threads = 3});
    ASSERT_EQ(one.sounds.size(), three.sounds.size());
    for (std::size_t i = 0; i < one.sounds.size(); ++i) {
        EXPECT_EQ(one.sounds[i].clips[0].samples, three.sounds[i].clips[0].samples) << i;
    }
    spec.seed = 12;
    const ThemeSoundBank other = BuildThemeSounds(spec, {.threads = 1});
    for (std::size_t i = 0; i < one.sounds.size(); ++i) {
        EXPECT_NE(one.sounds[i].clips[0].samples, other.sounds[i].clips[0].samples) << i;
    }
}

// Held to one worker while another build ends beside it, then let go: the same samples, and
// the caller hears once that only the level is left.
TEST(ThemeSynth, ABuildSlowedForAWhileGivesTheSameSoundsAndSaysOnceWhenTheyAreMade) {
    const ThemeSoundSpec spec = ParseThemeSoundSpec(SmallTheme, "Small");
    const ThemeSoundBank plain = BuildThemeSounds(spec, {.threads = 1});
    std::atomic<int> asked{0};
    std::atomic<int> made{0};
    BuildOptions options;
    options.threads = 4;
    options.slowedThreads = 1;
    options.slowed = [&asked] { return ++asked < 50; };
    options.soundsMade = [&made] { ++made; };
    const ThemeSoundBank slowed = BuildThemeSounds(spec, options);
    EXPECT_EQ(made.load(), 1);
    EXPECT_GT(asked.load(), 0);
    EXPECT_EQ(slowed.stageGain, plain.stageGain);
    ASSERT_EQ(slowed.sounds.size(), plain.sounds.size());
    for (std::size_t i = 0; i < plain.sounds.size(); ++i) {
        EXPECT_EQ(slowed.sounds[i].clips[0].samples, plain.sounds[i].clips[0].samples) << i;
    }
}

TEST(ThemeSynth, AnEmptyPatternGivesASilentClipOfFullLength) {
    ThemeSoundSpec spec = ParseThemeSoundSpec(SmallTheme, "Small");
    spec.sounds.resize(1);
    spec.sounds[0].clip.pattern = std::string(16, '.');
    const ThemeSoundBank bank = BuildThemeSounds(spec);
    ASSERT_EQ(bank.sounds[0].clips[0].Frames(), 96000);
    for (float s : bank.sounds[0].clips[0].samples) {
        ASSERT_EQ(s, 0.0f);
    }
}

TEST(InterfaceSounds, MenuLoopsSeamlesslyAndCuesAreShortQuietAndClickFree) {
    const InterfaceSoundBank cues = BuildInterfaceSounds();
    // Four bars at 90 BPM.
    ASSERT_EQ(cues.menuMusic.Frames(), 512000);
    const auto& m = cues.menuMusic.samples;
    float peak = 0.0f, jump = 0.0f;
    for (std::size_t i = 0; i < m.size(); ++i) {
        ASSERT_TRUE(std::isfinite(m[i]));
        peak = std::max(peak, std::fabs(m[i]));
        if (i >= 2) {
            jump = std::max(jump, std::fabs(m[i] - m[i - 2]));
        }
    }
    EXPECT_LT(peak, 0.5f);
    EXPECT_GT(peak, 0.1f);
    EXPECT_LE(std::fabs(m[0] - m[m.size() - 2]), jump * 1.5f);
    for (const SynthClip* cue :
         {&cues.click, &cues.win, &cues.lose, &cues.buttonPlay, &cues.missNote}) {
        EXPECT_LT(cue->Seconds(), 0.2);
        EXPECT_GT(cue->Seconds(), 0.02);
        float cuePeak = 0.0f;
        for (float s : cue->samples) {
            ASSERT_TRUE(std::isfinite(s));
            cuePeak = std::max(cuePeak, std::fabs(s));
        }
        EXPECT_LE(cuePeak, 0.13f);  // about -18 dBFS: well under the stage
        EXPECT_GT(cuePeak, 0.05f);
        EXPECT_LT(std::fabs(cue->samples.front()), 0.01f);
        EXPECT_LT(std::fabs(cue->samples.back()), 0.01f);
    }
}

}  // namespace
}  // namespace content::synth
