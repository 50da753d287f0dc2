#include "engine/audio/BusCompressor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "engine/audio/Mixer.h"

namespace {

using engine::BusCompressor;

constexpr int Rate = 48000;

// `seconds` of a stereo sine at `amplitude`, with the right channel at `rightScale` of the left.
std::vector<float> Sine(float seconds, float amplitude, float rightScale = 1.0f,
                        float hz = 220.0f) {
    const int frames = static_cast<int>(seconds * Rate);
    std::vector<float> out(static_cast<std::size_t>(frames) * 2);
    for (int f = 0; f < frames; ++f) {
        const float s = amplitude * std::sin(2.0f * std::numbers::pi_v<float> * hz * f /
                                             static_cast<float>(Rate));
        out[static_cast<std::size_t>(f) * 2] = s;
        out[static_cast<std::size_t>(f) * 2 + 1] = s * rightScale;
    }
    return out;
}

void Compress(BusCompressor& compressor, std::vector<float>& data, int bufferFrames = 512) {
    const int frames = static_cast<int>(data.size() / 2);
    for (int first = 0; first < frames; first += bufferFrames) {
        compressor.Process(data.data() + static_cast<long>(first) * 2,
                           std::min(bufferFrames, frames - first), 2);
    }
}

// Mean-square level in dBFS of the left channel over frames [from, to).
float LevelDb(const std::vector<float>& data, int from, int to) {
    double sum = 0.0;
    for (int f = from; f < to; ++f) {
        sum += static_cast<double>(data[static_cast<std::size_t>(f) * 2]) *
               data[static_cast<std::size_t>(f) * 2];
    }
    return static_cast<float>(10.0 * std::log10(sum / (to - from)));
}

BusCompressor::Settings Hard() {
    BusCompressor::Settings s;
    s.thresholdDb = -20.0f;
    s.ratio = 4.0f;
    s.kneeDb = 0.0f;
    s.makeUpDb = 3.0f;
    s.releaseSeconds = 0.2f;
    return s;
}

struct CurveCase {
    float inputDb;     // mean-square level of the sine
    float expectedDb;  // its level once the gain has settled
};

class CompressorCurve : public ::testing::TestWithParam<CurveCase> {};

// Settled, a steady tone comes out where the curve puts it: make-up gain alone below the
// threshold, a quarter of the excess above it.
TEST_P(CompressorCurve, SteadyToneSettlesOnTheCurve) {
    const CurveCase c = GetParam();
    BusCompressor compressor;
    compressor.Configure(Rate, Hard());
    // A sine's mean square is half its peak squared.
    const float amplitude = std::sqrt(2.0f) * std::pow(10.0f, c.inputDb / 20.0f);
    std::vector<float> data = Sine(3.0f, amplitude);
    Compress(compressor, data);
    EXPECT_NEAR(LevelDb(data, 2 * Rate, 3 * Rate), c.expectedDb, 0.3f);
}

INSTANTIATE_TEST_SUITE_P(Levels, CompressorCurve,
                         ::testing::Values(CurveCase{-40.0f, -37.0f}, CurveCase{-22.0f, -19.0f},
                                           CurveCase{-12.0f, -15.0f}, CurveCase{-4.0f, -13.0f}));

TEST(BusCompressor, BypassedOrAtUnityItPassesSamplesBitForBit) {
    const std::vector<float> quiet = Sine(0.5f, 0.01f);
    BusCompressor::Settings unity = Hard();
    unity.makeUpDb = 0.0f;
    for (bool bypass : {true, false}) {
        BusCompressor compressor;
        compressor.Configure(Rate, bypass ? Hard() : unity);
        compressor.SetBypass(bypass);
        std::vector<float> data = quiet;
        Compress(compressor, data, 333);
        EXPECT_EQ(data, quiet) << (bypass ? "bypassed" : "unity below the threshold");
    }
}

// One gain for both channels (the stereo image holds), and it never steps: a loud entry and
// its end glide, and the gain comes back once the loud part is over.
TEST(BusCompressor, LinkedGainGlidesDownAndRecovers) {
    BusCompressor compressor;
    compressor.Configure(Rate, Hard());
    std::vector<float> data = Sine(0.5f, 0.01f, 0.5f);
    const std::vector<float> loud = Sine(1.0f, 0.9f, 0.5f);
    const std::vector<float> after = Sine(2.0f, 0.01f, 0.5f);
    data.insert(data.end(), loud.begin(), loud.end());
    data.insert(data.end(), after.begin(), after.end());
    const std::vector<float> dry = data;
    Compress(compressor, data, 256);

    float worstStep = 0.0f;
    float lastGain = 0.0f;
    for (std::size_t f = 0; f < dry.size() / 2; ++f) {
        const float l = dry[f * 2];
        if (std::fabs(l) > 0.005f) {
            const float gain = data[f * 2] / l;
            EXPECT_NEAR(data[f * 2 + 1], dry[f * 2 + 1] * gain, 1e-5f) << "frame " << f;
            if (lastGain > 0.0f) {
                worstStep = std::max(worstStep, std::fabs(gain - lastGain) / lastGain);
            }
            lastGain = gain;
        }
    }
    EXPECT_LT(worstStep, 0.01f) << "the gain jumps (a click)";
    EXPECT_LT(compressor.DeepestReductionDb(), -10.0f);
    // Back at the make-up gain within the release.
    EXPECT_NEAR(compressor.ReductionDb(), 0.0f, 0.05f);
    EXPECT_NEAR(LevelDb(data, 3 * Rate, 7 * Rate / 2), LevelDb(dry, 3 * Rate, 7 * Rate / 2) + 3.0f,
                0.1f);
}

// Stereo is measured and glided several blocks at a time in vector lanes, mono one frame at a
// time; long buffers are taken 1024 frames at a time inside. The louder channel drives the gain
// either way: mono fed the left channel gets the gain stereo gets, and one long buffer gets
// exactly what the same frames get in 1024-frame buffers.
TEST(BusCompressor, StereoLanesAndLongBuffersGiveTheSameGain) {
    std::vector<float> stereo = Sine(0.5f, 0.01f, 0.5f);
    const std::vector<float> loud = Sine(1.0f, 0.9f, 0.5f);
    stereo.insert(stereo.end(), loud.begin(), loud.end());
    const std::vector<float> after = Sine(1.0f, 0.01f, 0.5f);
    stereo.insert(stereo.end(), after.begin(), after.end());
    const int frames = static_cast<int>(stereo.size() / 2);
    std::vector<float> mono(static_cast<std::size_t>(frames));
    for (std::size_t f = 0; f < mono.size(); ++f) {
        mono[f] = stereo[f * 2];
    }
    std::vector<float> whole = stereo;

    BusCompressor inBuffers;
    BusCompressor inOne;
    BusCompressor alone;
    for (BusCompressor* compressor : {&inBuffers, &inOne, &alone}) {
        compressor->Configure(Rate, Hard());
    }
    Compress(inBuffers, stereo, 1024);
    inOne.Process(whole.data(), frames, 2);
    for (int first = 0; first < frames; first += 1024) {
        alone.Process(mono.data() + first, std::min(1024, frames - first), 1);
    }
    EXPECT_EQ(whole, stereo);
    EXPECT_LT(inBuffers.DeepestReductionDb(), -10.0f);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        ASSERT_NEAR(stereo[f * 2], mono[f], 1e-5f) << "frame " << f;
    }
}

// A single sparse sound at a lone sound's level (kick-like hits half a second apart, peaking
// at -12 dBFS, above any theme's kick alone) gets the game's make-up gain and no pumping: the gain
// hardly moves between and during hits.
TEST(BusCompressor, GameSettingsLeaveASingleSparseSoundUnpumped) {
    BusCompressor compressor;
    compressor.Configure(Rate, engine::Mixer::MasterBusSettings());
    std::vector<float> data(static_cast<std::size_t>(4 * Rate) * 2, 0.0f);
    for (int hit = 0; hit < 8; ++hit) {
        for (int i = 0; i < Rate / 5; ++i) {
            const float t = static_cast<float>(i) / Rate;
            const float s = 0.25f * std::exp(-t / 0.06f) *
                            std::sin(2.0f * std::numbers::pi_v<float> * 55.0f * t);
            const std::size_t f = static_cast<std::size_t>(hit * Rate / 2 + i);
            data[f * 2] = s;
            data[f * 2 + 1] = s;
        }
    }
    Compress(compressor, data);
    EXPECT_GT(compressor.DeepestReductionDb(), -1.0f) << "under a decibel: not heard as pumping";
}

// A short hit far above a quiet bed barely moves the mean square; the peak path holds it down
// before the limiter has to, and only when the hit stands out by more than the crest allowance.
TEST(BusCompressor, AHitStandingFarOutOfTheMeanSquareIsHeldDown) {
    for (float crestDb : {40.0f, 6.0f}) {
        BusCompressor::Settings settings = Hard();
        settings.crestDb = crestDb;
        settings.thresholdDb = -16.0f;
        settings.detectorSeconds = 0.1f;
        settings.attackSeconds = 0.002f;
        BusCompressor compressor;
        compressor.Configure(Rate, settings);
        std::vector<float> data = Sine(0.5f, 0.01f);
        const std::vector<float> hit = Sine(0.003f, 0.9f, 1.0f, 1000.0f);
        data.insert(data.end(), hit.begin(), hit.end());
        const std::vector<float> after = Sine(0.5f, 0.01f);
        data.insert(data.end(), after.begin(), after.end());
        Compress(compressor, data);
        if (crestDb > 20.0f) {
            EXPECT_GT(compressor.DeepestReductionDb(), -1.0f) << "the mean square alone";
        } else {
            EXPECT_LT(compressor.DeepestReductionDb(), -3.0f) << "with the peak path";
        }
    }
}

// A broken voice's NaNs or infinities pass through that buffer, but the detector passes over
// them: the next buffers get the make-up gain again.
TEST(BusCompressor, ANanOrInfiniteBufferDoesNotSilenceTheBusForGood) {
    for (float broken :
         {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
        BusCompressor compressor;
        compressor.Configure(Rate, Hard());
        std::vector<float> bad(1024, broken);
        Compress(compressor, bad);
        std::vector<float> data = Sine(1.0f, 0.01f);
        const std::vector<float> dry = data;
        Compress(compressor, data);
        EXPECT_NEAR(LevelDb(data, Rate / 2, Rate), LevelDb(dry, Rate / 2, Rate) + 3.0f, 0.1f)
            << broken;
    }
}

}  // namespace
