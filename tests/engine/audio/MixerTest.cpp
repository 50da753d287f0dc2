#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/audio/PeakLimiter.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::Mixer;
using engine::MixerCommand;
using kivo::test::RampClip;
using kivo::test::RampPosition;

// The mixer without its bus compressor: the sums these tests compare are bit for bit.
struct PlainMixer : Mixer {
    PlainMixer(int sampleRate, int channels)
        : Mixer(sampleRate, channels, engine::FinalMix::Plain) {}
};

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

MixerCommand CommandOf(MixerCommand::Type type, int voice, float volume = 1.0f, bool flag = false) {
    MixerCommand command;
    command.type = type;
    command.voice = static_cast<std::uint32_t>(voice);
    command.volume = volume;
    command.flag = flag;
    return command;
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
    PlainMixer mixer(48000, 1);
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
    PlainMixer mixer(48000, 1);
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
        PlainMixer mixer(48000, 1);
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

struct GainCase {
    const char* name;
    std::vector<MixerCommand> before;  // sent once the clip has been heard
    MixerCommand change;
    float level;  // the level the change leads to
    Mixer::VoiceState state;
};

// Mute, unmute, volume, stop, pause and unpause of a full-scale clip glide: no sample moves
// further from the one before than one glide allows, and the change is whole one glide after
// the buffer that took it. A stopped or paused voice says so at once.
TEST(MixerGain, GainChangesGlideOverTheRampWithoutASingleSampleStep) {
    using Type = MixerCommand::Type;
    const std::vector<GainCase> cases = {
        {"mute", {}, CommandOf(Type::SetMute, 0, 1.0f, true), 0.0f, Mixer::VoiceState::Playing},
        {"unmute",
         {CommandOf(Type::SetMute, 0, 1.0f, true)},
         CommandOf(Type::SetMute, 0, 1.0f, false),
         0.98f,
         Mixer::VoiceState::Playing},
        {"volume", {}, CommandOf(Type::SetVolume, 0, 0.25f), 0.25f, Mixer::VoiceState::Playing},
        {"stop", {}, CommandOf(Type::Stop, 0), 0.0f, Mixer::VoiceState::Stopped},
        {"pause", {}, CommandOf(Type::Pause, 0), 0.0f, Mixer::VoiceState::Paused},
        {"unpause",
         {CommandOf(Type::Pause, 0)},
         CommandOf(Type::UnPause, 0),
         0.98f,
         Mixer::VoiceState::Playing},
    };
    for (const GainCase& c : cases) {
        for (int bufferFrames : {1, 64, 500}) {
            SCOPED_TRACE(std::string(c.name) + ", buffer " + std::to_string(bufferFrames));
            PlainMixer mixer(48000, 1);
            auto clip = kivo::test::ConstantClip(4800, 1.0f);
            SubmitBatch(mixer, {PlayOf(0, clip, -1, true)}, 1);
            std::vector<float> out;
            RenderInto(mixer, out, 500, bufferFrames);
            SubmitBatch(mixer, c.before, 2);
            RenderInto(mixer, out, 500, bufferFrames);
            SubmitBatch(mixer, {c.change}, 3);
            RenderInto(mixer, out, bufferFrames, bufferFrames);
            EXPECT_EQ(mixer.StateOf(0), c.state);
            RenderInto(mixer, out, 3000, bufferFrames);

            const int ramp = mixer.GainRampFrames();
            EXPECT_EQ(ramp, 240);
            const float allowed = 1.0f / static_cast<float>(ramp) + 1e-6f;
            for (std::size_t i = 1; i < out.size(); ++i) {
                ASSERT_LE(std::fabs(out[i] - out[i - 1]), allowed) << "sample " << i;
            }
            // The limiter holds a full-scale clip at 0.98 and lets go slowly afterwards.
            EXPECT_NEAR(out[1000 + static_cast<std::size_t>(ramp)], c.level, 0.01f);
            EXPECT_NEAR(out.back(), c.level, 0.01f);
            EXPECT_NE(out[1000 + static_cast<std::size_t>(ramp / 2)], c.level);
        }
    }
}

// A stopped voice's fade-out reads its clip for one more glide: the voice says it still holds
// that play until the fade is over.
TEST(MixerGain, StoppedVoiceHoldsItsPlayUntilItsFadeEnds) {
    PlainMixer mixer(48000, 1);
    auto clip = kivo::test::ConstantClip(4800, 0.5f);
    MixerCommand play = PlayOf(0, clip, -1, true);
    play.play = 7;
    SubmitBatch(mixer, {play}, 1);
    std::vector<float> out;
    RenderInto(mixer, out, 100, 100);
    EXPECT_EQ(mixer.OldestPlayHeld(0), 7u);
    SubmitBatch(mixer, {CommandOf(MixerCommand::Type::Stop, 0)}, 2);
    RenderInto(mixer, out, 100, 100);
    EXPECT_EQ(mixer.StateOf(0), Mixer::VoiceState::Stopped);
    EXPECT_EQ(mixer.OldestPlayHeld(0), 7u);
    RenderInto(mixer, out, mixer.GainRampFrames(), 100);
    EXPECT_EQ(mixer.OldestPlayHeld(0), Mixer::NoPlay);
    EXPECT_EQ(out.back(), 0.0f);
}

struct WaitingCase {
    const char* name;
    MixerCommand change;  // sent after the hand-over, before its sample
    float before;         // level up to the hand-over
    float after;          // level from it
};

// A hand-over scheduled well ahead (the stage sends a loop's restarts early): mute, volume and
// stop sent while it waits apply to the sounding clip and to the one that takes over, and a
// second scheduled play replaces the first.
TEST(MixerHandOver, ChangesSentWhileAHandOverWaitsHoldForBothClips) {
    using Type = MixerCommand::Type;
    auto a = kivo::test::ConstantClip(48000, 0.25f);
    auto b = kivo::test::ConstantClip(48000, -0.5f);
    auto c = kivo::test::ConstantClip(48000, 0.125f);
    const std::int64_t switchAt = 3000;
    const std::vector<WaitingCase> cases = {
        {"mute", CommandOf(Type::SetMute, 0, 1.0f, true), 0.0f, 0.0f},
        {"volume", CommandOf(Type::SetVolume, 0, 0.5f), 0.125f, -0.25f},
        {"stop", CommandOf(Type::Stop, 0), 0.0f, 0.0f},
        {"second play", PlayOf(0, c, switchAt, true), 0.25f, 0.125f},
    };
    for (const WaitingCase& w : cases) {
        for (int bufferFrames : {1, 64, 500}) {
            SCOPED_TRACE(std::string(w.name) + ", buffer " + std::to_string(bufferFrames));
            PlainMixer mixer(48000, 1);
            SubmitBatch(mixer, {PlayOf(0, a, -1, true)}, 1);
            std::vector<float> out;
            RenderInto(mixer, out, 1000, bufferFrames);
            SubmitBatch(mixer, {PlayOf(0, b, switchAt, true)}, 2);
            RenderInto(mixer, out, 500, bufferFrames);
            SubmitBatch(mixer, {w.change}, 3);
            RenderInto(mixer, out, 4000, bufferFrames);
            const std::size_t settled = 1500 + static_cast<std::size_t>(mixer.GainRampFrames());
            for (std::size_t i = settled; i < out.size(); ++i) {
                ASSERT_EQ(out[i], static_cast<std::int64_t>(i) < switchAt ? w.before : w.after)
                    << "sample " << i;
            }
        }
    }
}

// Pausing holds the sounding clip and the hand-over waiting behind it: after the pause the old
// clip plays what was left of it and the new one takes over then.
TEST(MixerHandOver, PauseHoldsAWaitingHandOverToo) {
    using Type = MixerCommand::Type;
    for (int bufferFrames : {1, 64, 500}) {
        SCOPED_TRACE(bufferFrames);
        PlainMixer mixer(48000, 1);
        auto a = RampClip(20000);
        auto b = kivo::test::ConstantClip(20000, -0.5f);
        SubmitBatch(mixer, {PlayOf(0, a, -1, true)}, 1);
        std::vector<float> out;
        RenderInto(mixer, out, 1000, bufferFrames);
        SubmitBatch(mixer, {PlayOf(0, b, 2000, true), CommandOf(Type::Pause, 0)}, 2);
        RenderInto(mixer, out, 5000, bufferFrames);
        SubmitBatch(mixer, {CommandOf(Type::UnPause, 0)}, 3);
        RenderInto(mixer, out, 3000, bufferFrames);
        const long ramp = mixer.GainRampFrames();
        // Paused at clip frame 1000, 1000 frames before the hand-over; resumed at sample 6000.
        for (long i = 6000 + ramp; i < 9000; ++i) {
            const float value = out[static_cast<std::size_t>(i)];
            if (i < 7000) {
                ASSERT_EQ(RampPosition(value), 1000 + i - 6000) << "sample " << i;
            } else {
                ASSERT_EQ(value, -0.5f) << "sample " << i;
            }
        }
    }
}

// Restarts that reach the audio thread after their boundary: a hand-over and a plain start of
// the same boundary both begin as far into their clips as the boundary implies, and the audio
// thread counts them for the main thread.
TEST(MixerHandOver, LateBoundaryStartsEveryVoiceInPhaseAndIsCounted) {
    for (int bufferFrames : {1, 64, 500}) {
        SCOPED_TRACE(bufferFrames);
        PlainMixer mixer(48000, 1);
        auto clip = RampClip(5000);
        auto sounding = RampClip(20000);
        SubmitBatch(mixer, {PlayOf(0, sounding, -1, true)}, 1);
        std::vector<float> out;
        RenderInto(mixer, out, 1500, bufferFrames);
        EXPECT_EQ(mixer.LateStarts(), 0u);
        const std::int64_t boundary = 1100;
        SubmitBatch(mixer, {PlayOf(0, clip, boundary, true), PlayOf(1, clip, boundary, true)}, 2);
        std::vector<float> after;
        RenderInto(mixer, after, 1000, bufferFrames);
        for (long i = 0; i < 1000; ++i) {
            // Both voices on one clip position: the mix is twice the ramp.
            ASSERT_EQ(RampPosition(after[static_cast<std::size_t>(i)] / 2.0f), 400 + i) << i;
        }
        EXPECT_EQ(mixer.LateStarts(), 2u);
        EXPECT_EQ(mixer.WorstLatenessFrames(), 400);
    }
}

TEST(MixerBatches, ABatchThatDoesNotFitIsRefusedWhole) {
    PlainMixer mixer(48000, 1);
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
    // The whole final mix, compressor and all, ends under the limiter's ceiling and reaches it.
    EXPECT_LE(loudest, Mixer::MasterCeiling + 1e-6f);
    EXPECT_GT(loudest, 0.95f * Mixer::MasterCeiling);

    // Quiet material is untouched once the gain has recovered.
    PlainMixer quiet(48000, 1);
    auto ramp = RampClip(2000);
    SubmitBatch(quiet, {PlayOf(0, ramp)}, 1);
    std::vector<float> out;
    RenderInto(quiet, out, 2000, 256);
    for (long i = 0; i < 2000; ++i) {
        ASSERT_EQ(out[static_cast<std::size_t>(i)], ramp->Data()[static_cast<std::size_t>(i)]);
    }
}

// Grouped voices must give the very samples of mixing each voice alone: random clips (mono and
// stereo, short and long, other rates), gains and glides, scheduled starts inside buffers,
// fractional seeks, pauses and stops, over buffers of many sizes, in both final mixes.
TEST(MixerGrouping, GroupedVoicesMixBitForBitAsEachVoiceAlone) {
    std::mt19937 random(20261225);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    std::vector<engine::AudioClipPtr> clips;
    for (int c = 0; c < 12; ++c) {
        const int channels = c % 4 == 3 ? 1 : 2;
        const int frames = c % 3 == 0 ? pick(50, 700) : pick(3000, 20000);
        std::vector<float> data(static_cast<std::size_t>(frames * channels));
        std::uniform_real_distribution<float> noise(-0.3f, 0.3f);
        for (float& sample : data) {
            sample = noise(random);
        }
        const int rate = c % 5 == 4 ? 44100 : 48000;
        clips.push_back(engine::AudioClip::Create("noise", std::move(data), channels, rate));
    }
    for (const engine::FinalMix finalMix : {engine::FinalMix::Plain, engine::FinalMix::Game}) {
        Mixer grouped(48000, 2, finalMix);
        Mixer alone(48000, 2, finalMix);
        alone.SetVoiceGrouping(false);
        std::vector<float> a(2048 * 2);
        std::vector<float> b(2048 * 2);
        std::int64_t rendered = 0;
        for (std::uint64_t batch = 1; batch <= 400; ++batch) {
            std::vector<MixerCommand> commands;
            for (int n = pick(0, batch == 1 ? 30 : 4); n > 0; --n) {
                const int voice = pick(0, 29);
                switch (pick(0, 9)) {
                    case 0:
                    case 1:
                    case 2: {
                        const auto& clip = clips[static_cast<std::size_t>(pick(0, 11))];
                        const std::int64_t startAt = pick(0, 2) == 0 ? -1 : rendered + pick(0, 900);
                        MixerCommand play = PlayOf(voice, clip, startAt, pick(0, 3) != 0);
                        play.volume = static_cast<float>(pick(0, 100)) / 100.0f;
                        commands.push_back(play);
                        break;
                    }
                    case 3:
                    case 4:
                        commands.push_back(CommandOf(MixerCommand::Type::SetVolume, voice,
                                                     static_cast<float>(pick(0, 100)) / 100.0f));
                        break;
                    case 5:
                        commands.push_back(
                            CommandOf(MixerCommand::Type::SetMute, voice, 1.0f, pick(0, 1) == 0));
                        break;
                    case 6: {
                        MixerCommand seek = CommandOf(MixerCommand::Type::Seek, voice);
                        seek.position = pick(0, 1) == 0 ? pick(0, 2000) : pick(0, 2000) + 0.5;
                        commands.push_back(seek);
                        break;
                    }
                    case 7:
                        commands.push_back(CommandOf(MixerCommand::Type::Stop, voice));
                        break;
                    case 8:
                        commands.push_back(CommandOf(MixerCommand::Type::Pause, voice));
                        break;
                    default:
                        commands.push_back(CommandOf(MixerCommand::Type::UnPause, voice));
                        break;
                }
            }
            SubmitBatch(grouped, commands, batch);
            SubmitBatch(alone, commands, batch);
            const int frames = std::array{64, 256, 333, 512, 1024, 2048}[batch % 6];
            grouped.Render(a.data(), frames);
            alone.Render(b.data(), frames);
            rendered += frames;
            ASSERT_EQ(std::memcmp(a.data(), b.data(), sizeof(float) * frames * 2), 0)
                << "buffer " << batch << " of " << frames << " frames";
        }
    }
}

// The limiter must find a peak wherever it lies in the buffer (in the blocks it scans or the
// groups of frames it limits together, and in the tail, in either channel) and pass quiet
// buffers, NaNs included, bit for bit.
TEST(MixerLimiter, PeakIsFoundAnywhereAndQuietBuffersPassUntouched) {
    for (int channels : {1, 2}) {
        for (int frames = 1; frames <= 21; ++frames) {
            const int count = frames * channels;
            for (int at = 0; at < count; ++at) {
                engine::PeakLimiter limiter;
                limiter.Configure(48000, 0.5f);
                std::vector<float> data(static_cast<std::size_t>(count), -0.25f);
                data[static_cast<std::size_t>(at)] = -2.0f;
                // A louder buffer first, so the gain is already recovering when the peak comes.
                std::vector<float> before(static_cast<std::size_t>(count), 0.75f);
                limiter.Process(before.data(), frames, channels);
                limiter.Process(data.data(), frames, channels);
                EXPECT_LE(std::fabs(data[static_cast<std::size_t>(at)]), 0.5f)
                    << channels << " channels, " << frames << " frames, peak at " << at;
            }
        }
    }
    engine::PeakLimiter limiter;
    limiter.Configure(48000, 0.5f);
    std::vector<float> quiet = {0.1f,  -0.5f, NAN, 0.2f, -0.0f, 0.49f, NAN,   0.3f, -0.1f,
                                0.05f, 0.4f,  NAN, 0.0f, -0.2f, 0.5f,  0.25f, -0.3f};
    std::vector<float> before = quiet;
    limiter.Process(quiet.data(), static_cast<int>(quiet.size()), 1);
    EXPECT_EQ(std::memcmp(quiet.data(), before.data(), sizeof(float) * quiet.size()), 0);
    EXPECT_EQ(limiter.Gain(), 1.0f);
}

// Stereo frames are limited eight at a time from the release's closed form; a mono limiter
// fed the same signal steps frame by frame. Both must give the same gain, hit after hit
// (a NaN among them), recover at the release rate and come back to exactly 1, after which
// samples pass bit for bit.
TEST(MixerLimiter, StereoGroupsReleaseAsOneFrameAtATime) {
    constexpr int Rate = 48000;
    constexpr float Release = 0.04f;
    std::vector<float> mono(Rate);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        mono[f] = 0.4f * std::sin(static_cast<float>(f) * 0.05f);
    }
    for (std::size_t hit : {std::size_t{1000}, std::size_t{1003}, std::size_t{5000}}) {
        mono[hit] = 2.0f;
    }
    mono[5001] = NAN;
    const std::vector<float> dry = mono;
    std::vector<float> stereo(mono.size() * 2);
    for (std::size_t f = 0; f < mono.size(); ++f) {
        stereo[f * 2] = mono[f];
        stereo[f * 2 + 1] = -mono[f];
    }
    engine::PeakLimiter one;
    engine::PeakLimiter two;
    one.Configure(Rate, 0.5f, Release);
    two.Configure(Rate, 0.5f, Release);
    const int frames = static_cast<int>(mono.size());
    for (int first = 0; first < frames; first += 333) {
        const int count = std::min(333, frames - first);
        one.Process(mono.data() + first, count, 1);
        two.Process(stereo.data() + static_cast<long>(first) * 2, count, 2);
        ASSERT_NEAR(two.Gain(), one.Gain(), 1e-5f) << "after frame " << first + count;
    }
    for (std::size_t f = 0; f < mono.size(); ++f) {
        if (!std::isnan(mono[f])) {
            ASSERT_NEAR(stereo[f * 2], mono[f], 1e-5f) << "frame " << f;
            ASSERT_EQ(stereo[f * 2 + 1], -stereo[f * 2]) << "frame " << f;
            ASSERT_LE(std::fabs(stereo[f * 2]), 0.5f) << "frame " << f;
        }
    }
    // The hit at 5000 pulls the gain to 0.25; one release time later two thirds are back.
    EXPECT_NEAR(stereo[5000 * 2] / dry[5000], 0.25f, 1e-6f);
    const auto releaseFrames = static_cast<std::size_t>(Release * Rate);
    const float recovered = stereo[(5000 + releaseFrames) * 2] / dry[5000 + releaseFrames];
    EXPECT_NEAR(recovered, 1.0f - 0.75f * std::exp(-1.0f), 0.01f);
    EXPECT_EQ(two.Gain(), 1.0f);
    std::vector<float> after(dry.begin() + 6000, dry.begin() + 8048);
    for (float& s : after) {
        s *= 0.5f;
    }
    const std::vector<float> untouched = after;
    two.Process(after.data(), 1024, 2);
    EXPECT_EQ(after, untouched);
}

TEST(MixerRates, ClipAtHalfTheOutputRateLastsTwiceAsLong) {
    PlainMixer mixer(48000, 1);
    auto clip = kivo::test::ConstantClip(1000, 0.25f, 24000);
    SubmitBatch(mixer, {PlayOf(0, clip)}, 1);
    std::vector<float> out;
    RenderInto(mixer, out, 2100, 300);
    long sounding = std::count_if(out.begin(), out.end(), [](float v) { return v != 0.0f; });
    EXPECT_EQ(sounding, 2000);
    EXPECT_FLOAT_EQ(out[1000], 0.25f);
}

}  // namespace
