#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::Mixer;
using engine::MixerCommand;
using kivo::test::RampClip;
using kivo::test::RampPosition;

MixerCommand PlayOf(int voice, const engine::AudioClipPtr& clip, std::int64_t startAt = -1,
                    bool loop = false) {
    MixerCommand play;
    play.type = MixerCommand::Type::Play;
    play.voice = static_cast<std::uint32_t>(voice);
    play.samples = clip->Data().data();
    play.frames = clip->Samples();
    play.channels = clip->Channels();
    play.frequency = clip->Frequency();
    play.startAt = startAt;
    play.flag = loop;
    return play;
}

void SubmitBatch(Mixer& mixer, std::vector<MixerCommand> commands, std::uint64_t batch) {
    MixerCommand end;
    end.type = MixerCommand::Type::EndBatch;
    end.batch = batch;
    commands.push_back(end);
    ASSERT_TRUE(mixer.Submit(commands));
}

// Renders `frames` mono frames in buffers of `bufferFrames` and appends them to `out`.
void RenderInto(Mixer& mixer, std::vector<float>& out, long frames, int bufferFrames) {
    std::vector<float> buffer(static_cast<std::size_t>(bufferFrames));
    while (frames > 0) {
        int chunk = static_cast<int>(std::min<long>(frames, bufferFrames));
        mixer.Render(buffer.data(), chunk);
        out.insert(out.end(), buffer.begin(), buffer.begin() + chunk);
        frames -= chunk;
    }
}

struct ScheduleCase {
    int bufferFrames;
    long lateness;  // frames the start is already past when the command arrives; 0: on time
};

class ScheduledStart : public ::testing::TestWithParam<ScheduleCase> {};

// The clip's frame k must sound at output sample startAt + k, however the output is cut into
// buffers and however late the command came.
TEST_P(ScheduledStart, ClipFrameKSoundsAtStartPlusK) {
    const auto [bufferFrames, lateness] = GetParam();
    Mixer mixer(48000, 1);
    auto clip = RampClip(3000);
    std::vector<float> out;
    const std::int64_t startAt = 1500;

    if (lateness > 0) {
        // The output runs past the start before the command is there.
        RenderInto(mixer, out, startAt + lateness, bufferFrames);
    } else {
        RenderInto(mixer, out, 700, bufferFrames);
    }
    const std::int64_t applyAt = mixer.RenderedFrames();
    SubmitBatch(mixer, {PlayOf(0, clip, startAt)}, 1);
    RenderInto(mixer, out, 5000 - static_cast<long>(out.size()), bufferFrames);

    const std::int64_t firstSound = std::max(startAt, applyAt);
    for (std::int64_t i = 0; i < static_cast<std::int64_t>(out.size()); ++i) {
        const float value = out[static_cast<std::size_t>(i)];
        if (i < firstSound || i >= startAt + 3000) {
            ASSERT_EQ(value, 0.0f) << "sample " << i;
        } else {
            ASSERT_EQ(RampPosition(value), i - startAt) << "sample " << i;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(BufferSizesAndLateness, ScheduledStart,
                         ::testing::Values(ScheduleCase{1, 0}, ScheduleCase{37, 0},
                                           ScheduleCase{256, 0}, ScheduleCase{511, 0},
                                           ScheduleCase{1024, 0}, ScheduleCase{1, 5},
                                           ScheduleCase{37, 100}, ScheduleCase{256, 255},
                                           ScheduleCase{511, 1}, ScheduleCase{1024, 2047}));

TEST(MixerScheduling, LateLoopWrapsAndLateOneShotPastItsEndStaysSilent) {
    Mixer mixer(48000, 1);
    auto clip = RampClip(100);
    std::vector<float> out;
    RenderInto(mixer, out, 1000, 64);
    // Started at 750 and looping: at sample 1000 it is 250 frames in, which is frame 50.
    SubmitBatch(mixer, {PlayOf(0, clip, 750, true), PlayOf(1, clip, 800, false)}, 1);
    std::vector<float> after;
    RenderInto(mixer, after, 200, 64);
    for (long i = 0; i < 200; ++i) {
        ASSERT_EQ(RampPosition(after[static_cast<std::size_t>(i)]), (250 + i) % 100) << i;
    }
    EXPECT_EQ(mixer.StateOf(1), Mixer::VoiceState::Stopped);
    EXPECT_EQ(mixer.StateOf(0), Mixer::VoiceState::Playing);
}

// A loop restart scheduled while the voice sounds: the old clip plays up to the new start, in
// whatever buffer it falls.
TEST(MixerScheduling, ScheduledRestartOfASoundingVoiceSwitchesOnItsSample) {
    for (int bufferFrames : {1, 37, 256, 1024}) {
        Mixer mixer(48000, 1);
        auto clip = RampClip(5000);
        SubmitBatch(mixer, {PlayOf(0, clip, -1, true)}, 1);
        std::vector<float> out;
        RenderInto(mixer, out, 1000, bufferFrames);
        const std::int64_t restartAt = 1700;
        SubmitBatch(mixer, {PlayOf(0, clip, restartAt, true)}, 2);
        RenderInto(mixer, out, 3000 - static_cast<long>(out.size()), bufferFrames);
        for (long i = 0; i < 3000; ++i) {
            const long expected = i < restartAt ? i : i - restartAt;
            ASSERT_EQ(RampPosition(out[static_cast<std::size_t>(i)]), expected)
                << "buffer " << bufferFrames << ", sample " << i;
        }
    }
}

TEST(MixerBatches, ABatchThatDoesNotFitIsRefusedWhole) {
    Mixer mixer(48000, 1);
    auto clip = RampClip(10);
    std::vector<MixerCommand> big(Mixer::CommandCapacity + 1, PlayOf(0, clip));
    EXPECT_FALSE(mixer.Submit(big));
    std::vector<float> out;
    RenderInto(mixer, out, 16, 16);
    EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](float v) { return v == 0.0f; }));
    EXPECT_EQ(mixer.AppliedBatch(), 0u);
}

TEST(MixerLimiter, LoudStageNeverClipsAndQuietMixPassesBitForBit) {
    Mixer mixer(48000, 2);
    std::vector<engine::AudioClipPtr> clips;
    std::vector<MixerCommand> commands;
    for (int voice = 0; voice < 25; ++voice) {
        // Loud stereo square waves of different periods, all in phase at the start.
        std::vector<float> data(9600);
        for (std::size_t i = 0; i < data.size(); ++i) {
            long frame = static_cast<long>(i / 2);
            data[i] = (frame / (20 + voice)) % 2 == 0 ? 0.9f : -0.9f;
        }
        clips.push_back(engine::AudioClip::Create("square", std::move(data), 2, 48000));
        commands.push_back(PlayOf(voice, clips.back()));
    }
    SubmitBatch(mixer, commands, 1);
    std::vector<float> buffer(1024 * 2);
    float loudest = 0.0f;
    for (int i = 0; i < 4; ++i) {
        mixer.Render(buffer.data(), 1024);
        for (float v : buffer) {
            loudest = std::max(loudest, std::fabs(v));
        }
    }
    EXPECT_LE(loudest, 1.0f);
    EXPECT_GT(loudest, 0.9f);

    // Quiet material is untouched once the gain has recovered.
    Mixer quiet(48000, 1);
    auto ramp = RampClip(2000);
    SubmitBatch(quiet, {PlayOf(0, ramp)}, 1);
    std::vector<float> out;
    RenderInto(quiet, out, 2000, 256);
    for (long i = 0; i < 2000; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], ramp->Data()[static_cast<std::size_t>(i)]);
    }
}

TEST(MixerRates, ClipAtHalfTheOutputRateLastsTwiceAsLong) {
    Mixer mixer(48000, 1);
    auto clip = kivo::test::ConstantClip(1000, 0.25f, 24000);
    SubmitBatch(mixer, {PlayOf(0, clip)}, 1);
    std::vector<float> out;
    RenderInto(mixer, out, 2100, 300);
    long sounding = std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
    EXPECT_EQ(sounding, 2000);
    EXPECT_FLOAT_EQ(out[1000], 0.25f);
}

}  // namespace
