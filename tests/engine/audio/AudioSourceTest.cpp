#include "engine/audio/AudioSource.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "engine/core/GameObject.h"
#include "tests/engine/audio/AudioTestKit.h"

namespace {

using engine::AudioSource;
using engine::GameObject;
using kivo::test::ConstantClip;
using kivo::test::OfflineAudioTest;
using kivo::test::RampClip;
using kivo::test::RampPosition;

class AudioSourceTest : public OfflineAudioTest {
  protected:
    AudioSource& MakeSource(const engine::AudioClipPtr& clip, bool loop = false) {
        auto& source = GameObject::Create("Source").AddComponent<AudioSource>();
        source.SetClip(clip);
        source.SetLoop(loop);
        return source;
    }
};

TEST_F(AudioSourceTest, OfflineDeviceRendersExactlyTheFramesSamplesWithoutLosingAny) {
    Clock().SetStep(1.0 / 61.0);  // 786.88... samples a frame
    StepFrames(1);                // the output starts with the first frame
    const long before = capture->Frames();
    StepFrames(610);
    EXPECT_EQ(capture->Frames() - before, 480000);  // 10 s
    EXPECT_EQ(Audio().RenderedFrames(), 480000);
}

TEST_F(AudioSourceTest, SourcesStartedInOneFrameStartOnTheSameOutputSample) {
    auto& a = MakeSource(ConstantClip(4000, 0.125f));
    auto& b = MakeSource(ConstantClip(4000, 0.25f));
    auto& c = MakeSource(ConstantClip(4000, 0.0625f));
    StepFrames(3);
    a.Play();
    StepFrames(0);
    b.Play();
    c.Play();
    StepFrames(2);
    const long first = capture->FirstSoundingFrame();
    ASSERT_GE(first, 0);
    EXPECT_FLOAT_EQ(capture->At(first), 0.4375f);
    EXPECT_FLOAT_EQ(capture->At(first, 1), 0.4375f);
    EXPECT_TRUE(a.IsPlaying() && b.IsPlaying() && c.IsPlaying());
}

TEST_F(AudioSourceTest, StateReadsAnswerAtOnceAndFollowTheClip) {
    auto& source = MakeSource(ConstantClip(1200, 0.1f));
    EXPECT_FALSE(source.IsPlaying());
    source.Play();
    EXPECT_TRUE(source.IsPlaying());  // before the audio thread saw it
    EXPECT_EQ(source.TimeSamples(), 0);
    StepFrames(2);  // 800 frames rendered
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 800);
    StepFrames(1);  // the clip ends
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 0);
}

TEST_F(AudioSourceTest, MuteKeepsThePositionRunning) {
    auto& source = MakeSource(RampClip(48000));
    StepFrames(1);
    source.Play();
    StepFrames(2);
    source.SetMute(true);
    StepFrames(3);
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(source.TimeSamples(), 5 * 800);
    // Silent once the mute's glide is over.
    const long ramp = Audio().GetMixer().GainRampFrames();
    const long mutedFrom = capture->Frames() - 3 * 800 + ramp;
    for (long f = mutedFrom; f < capture->Frames(); ++f) {
        ASSERT_EQ(capture->At(f), 0.0f) << f;
    }
    source.SetMute(false);
    StepFrames(1);
    // Unmuted, the clip sounds where it would have been had it never been muted.
    EXPECT_EQ(RampPosition(capture->At(capture->Frames() - 800 + ramp)), 5 * 800 + ramp);
}

TEST_F(AudioSourceTest, PauseAndUnPauseResumeWhereTheyStopped) {
    auto& source = MakeSource(RampClip(48000));
    StepFrames(1);
    source.Play();
    StepFrames(2);
    source.Pause();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_TRUE(source.IsPaused());
    StepFrames(5);
    EXPECT_EQ(source.TimeSamples(), 1600);
    const long resumeAt = capture->Frames();
    source.UnPause();
    StepFrames(1);
    EXPECT_TRUE(source.IsPlaying());
    // Past the glide back in, the clip sounds from where it was paused.
    const long ramp = Audio().GetMixer().GainRampFrames();
    EXPECT_EQ(RampPosition(capture->At(resumeAt + ramp)), 1600 + ramp);
    EXPECT_EQ(source.TimeSamples(), 2400);
}

TEST_F(AudioSourceTest, PlayStartsFromTheSetTimeOnceAndStopGoesBackToZero) {
    auto& source = MakeSource(RampClip(96000));
    StepFrames(1);
    source.SetTime(0.5f);
    EXPECT_EQ(source.TimeSamples(), 24000);
    source.Play();
    const long startAt = capture->Frames();
    StepFrames(1);
    EXPECT_EQ(RampPosition(capture->At(startAt)), 24000);
    source.Play();  // a second play starts from the start again
    const long restartAt = capture->Frames();
    StepFrames(1);
    EXPECT_EQ(RampPosition(capture->At(restartAt)), 0);
    source.SetTime(1.0f);  // seeks while playing
    const long seekAt = capture->Frames();
    StepFrames(1);
    EXPECT_EQ(RampPosition(capture->At(seekAt)), 48000);
    source.Stop();
    EXPECT_FALSE(source.IsPlaying());
    EXPECT_EQ(source.Time(), 0.0f);
}

TEST_F(AudioSourceTest, OneShotsLayerOverTheClipAndFollowTheSource) {
    auto& source = MakeSource(ConstantClip(48000, 0.125f), true);
    StepFrames(1);
    source.Play();
    source.PlayOneShot(ConstantClip(100, 0.25f), 0.5f);
    source.PlayOneShot(ConstantClip(50, 0.25f));
    StepFrames(1);
    const long start = capture->FirstSoundingFrame();
    EXPECT_FLOAT_EQ(capture->At(start), 0.125f + 0.125f + 0.25f);
    EXPECT_FLOAT_EQ(capture->At(start + 60), 0.25f);
    EXPECT_FLOAT_EQ(capture->At(start + 200), 0.125f);

    source.PlayOneShot(ConstantClip(48000, 0.25f));
    source.SetVolume(0.5f);
    StepFrames(1);
    EXPECT_FLOAT_EQ(capture->At(capture->Frames() - 1), 0.5f * (0.125f + 0.25f));
    source.Stop();
    StepFrames(1);
    EXPECT_EQ(capture->At(capture->Frames() - 1), 0.0f);
}

TEST_F(AudioSourceTest, AMomentOfGameTimeMapsToOneSampleFromEveryFrame) {
    auto& early = MakeSource(ConstantClip(4000, 0.25f));
    auto& late = MakeSource(ConstantClip(4000, 0.125f));
    StepFrames(10);
    // A loop end 1.5 frames from now: one source is scheduled now, the other once it has passed.
    const double seam = engine::Time::TimeSinceStart() + 1.5 / 60.0;
    const std::int64_t sample = Audio().OutputSampleAt(seam);
    early.PlayAtGameTime(seam);
    StepFrames(2);
    ASSERT_LT(seam, engine::Time::TimeSinceStart());
    EXPECT_EQ(Audio().OutputSampleAt(seam), sample);
    late.PlayAtGameTime(seam);
    StepFrames(2);
    EXPECT_EQ(capture->FirstSoundingFrame(), sample);
    // Both sound together from the first sample after the late one's frame began.
    EXPECT_FLOAT_EQ(capture->At(capture->Frames() - 1), 0.375f);
}

struct SwitchCase {
    int bufferFrames;
    int offset;  // of the switch sample inside its buffer
};

class ClipSwitch : public AudioSourceTest, public ::testing::WithParamInterface<SwitchCase> {};

// A clip change scheduled on a sample sounds the old clip up to it and the new one from it: no
// zeros, no overlap, however the output is cut into buffers. The replaced clip, held by nothing
// else, lives exactly as long as the mixer may read it.
TEST_P(ClipSwitch, OldClipSoundsUpToTheSampleAndIsFreedOnceItIsPast) {
    const auto [bufferFrames, offset] = GetParam();
    StepFrames(1);
    const std::int64_t base = Audio().RenderedFrames() - capture->Frames();
    auto a = ConstantClip(48000, 0.25f);
    const std::weak_ptr<const engine::AudioClip> weakA = a;
    auto& source = MakeSource(a, true);
    a.reset();
    source.Play();
    const std::int64_t start = Audio().RenderedFrames();
    for (int i = 0; i < 3; ++i) {
        Audio().RenderOffline(bufferFrames);
    }
    const std::int64_t switchAt = Audio().RenderedFrames() + 2 * bufferFrames + offset;
    source.PlayScheduled(ConstantClip(48000, -0.5f), switchAt);
    EXPECT_TRUE(source.IsPlaying());
    while (Audio().RenderedFrames() < switchAt + 3 * bufferFrames + 2) {
        // Each publish lets go of what the mix up to here no longer reads.
        const std::int64_t mixed = Audio().RenderedFrames();
        Audio().RenderOffline(bufferFrames);
        ASSERT_EQ(weakA.expired(), mixed > switchAt) << "publish after output sample " << mixed;
    }
    EXPECT_TRUE(source.IsPlaying());
    EXPECT_EQ(Audio().RetiringClips(), 0u);
    for (std::int64_t sample = start; sample < Audio().RenderedFrames(); ++sample) {
        const float expected = sample < switchAt ? 0.25f : -0.5f;
        ASSERT_EQ(capture->At(static_cast<long>(sample - base)), expected) << "sample " << sample;
        ASSERT_EQ(capture->At(static_cast<long>(sample - base), 1), expected)
            << "sample " << sample;
    }
}

INSTANTIATE_TEST_SUITE_P(BufferSizesAndOffsets, ClipSwitch,
                         ::testing::Values(SwitchCase{1, 0}, SwitchCase{37, 0}, SwitchCase{37, 1},
                                           SwitchCase{37, 36}, SwitchCase{256, 100},
                                           SwitchCase{512, 0}, SwitchCase{512, 511}),
                         [](const ::testing::TestParamInfo<SwitchCase>& c) {
                             return "Buffer" + std::to_string(c.param.bufferFrames) + "At" +
                                    std::to_string(c.param.offset);
                         });

// A destroyed source's sound fades out over one glide; a source started in the same frame plays
// exactly its own clip under that fade, whichever voice it gets.
TEST_F(AudioSourceTest, ReleasedSourceFadesOutUnderTheNextOnesStart) {
    auto& old = MakeSource(ConstantClip(48000, 0.5f), true);
    StepFrames(1);
    old.Play();
    StepFrames(2);
    const std::int64_t base = Audio().RenderedFrames() - capture->Frames();
    engine::Object::DestroyImmediate(old.GetGameObject());
    auto& next = MakeSource(ConstantClip(48000, 0.25f), true);
    next.Play();
    const std::int64_t releasedAt = Audio().RenderedFrames();
    StepFrames(2);
    const long ramp = Audio().GetMixer().GainRampFrames();
    for (long k = 0; k < 2 * ramp; ++k) {
        const float fade = k < ramp ? 0.5f * (1.0f - static_cast<float>(k + 1) / ramp) : 0.0f;
        ASSERT_NEAR(capture->At(static_cast<long>(releasedAt - base) + k), 0.25f + fade, 1e-5f)
            << k;
    }
    EXPECT_TRUE(next.IsPlaying());
}

// Runs an action in the Update of the next frame, as game code does.
class NextUpdate : public engine::Component {
  public:
    std::function<void()> action;

  protected:
    void Update() override {
        if (auto run = std::move(action)) {
            action = nullptr;
            run();
        }
    }
};

TEST_F(AudioSourceTest, ALoopRestartedFromTheFrameItEndsInJoinsWithoutAGap) {
    auto& source = MakeSource(RampClip(1000));
    auto& game = GameObject::Create("Game").AddComponent<NextUpdate>();
    StepFrames(2);
    std::int64_t first = -1;
    // A loop that began 1 ms ago, part-way through this frame.
    game.action = [&] { first = source.PlayAtGameTime(engine::Time::TimeSinceStart() - 0.001); };
    StepFrames(2);
    // The clip ends part-way through the next frame: the game restarts it from that frame, as a
    // loop timer completing then would. The clip still sounding plays on up to the restart.
    game.action = [&] { source.PlayScheduled(first + 1000); };
    StepFrames(2);
    ASSERT_GT(first, 0);
    for (long f = first + 1840; f < first + 1850; ++f)
        std::printf("%ld ", RampPosition(capture->At(f)));
    EXPECT_EQ(capture->At(static_cast<long>(first - 1)), 0.0f);
    for (std::int64_t i = 0; i < 2000; ++i) {
        ASSERT_EQ(RampPosition(capture->At(static_cast<long>(first + i))), i % 1000) << i;
    }
}

}  // namespace
