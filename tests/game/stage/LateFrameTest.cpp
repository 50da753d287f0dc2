// Loop restarts against a main thread that is late: the audio output plays 50 ms past a boundary
// before the commands of the frame that reaches it go out. Restarts handed to the mixer ahead
// of the boundary still land on its sample.
#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "game/stage/LoopClock.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using kivo::test::Onsets;
using kivo::test::StageTest;

constexpr int Rate = 48000;               // the stage kit's output rate
constexpr std::int64_t Late = Rate / 20;  // 50 ms
constexpr auto LeadSamples = static_cast<std::int64_t>(LoopClock::HandOverLeadSeconds * Rate);

class LateFrameTest : public StageTest {
  protected:
    // Once `when` holds at the render step of a frame (before its end-of-frame work and before
    // its command batch goes out), the audio output runs on by itself to `until`, as a device
    // does while the main thread is held up.
    void HoldBackFrameWhen(std::function<bool()> when, std::function<std::int64_t()> until) {
        _hook = Engine().AddPhaseHook(engine::FramePhase::Render, [this, when, until] {
            if (_done || !when()) {
                return;
            }
            _done = true;
            engine::Mixer& mixer = audio->GetMixer();
            std::vector<float> buffer(512);
            const std::int64_t target = until();
            while (mixer.RenderedFrames() < target) {
                const auto frames =
                    static_cast<int>(std::min<std::int64_t>(512, target - mixer.RenderedFrames()));
                mixer.Render(buffer.data(), frames);
            }
        });
    }
    void TearDown() override {
        Engine().RemovePhaseHook(_hook);
        StageTest::TearDown();
    }

  private:
    engine::PhaseHookId _hook = 0;
    bool _done = false;
};

// Two loops long, one burst in each half (at `offset` and at a loop + offset + 700).
engine::AudioClipPtr TwoHalves(int k, long offset) {
    auto first = FixtureStage::MakeBurstClip("a", 24000, offset, 0.12f + 0.02f * k,
                                             220.0f * static_cast<float>(k + 1), 1500);
    auto second = FixtureStage::MakeBurstClip("b", 24000, offset + 700, 0.1f + 0.02f * k,
                                              330.0f * static_cast<float>(k + 1), 1500);
    std::vector<float> data = first->Data();
    data.insert(data.end(), second->Data().begin(), second->Data().end());
    return engine::AudioClip::Create("halves" + std::to_string(k), data, 1, Rate);
}

TEST_F(LateFrameTest, RestartsOfALateBoundaryFrameLandOnTheBoundarySample) {
    enum class Kind { Plain, JingleBell, Marble };
    for (Kind kind : {Kind::Plain, Kind::JingleBell, Kind::Marble}) {
        SCOPED_TRACE(kind == Kind::Plain        ? "plain"
                     : kind == Kind::JingleBell ? "jingle"
                                                : "marble");
        FixtureStage::Setup setup;
        setup.timeLoop = 0.5f;
        setup.isThemeJingleBell = kind == Kind::JingleBell;
        setup.isThemeMarble = kind == Kind::Marble;
        if (kind != Kind::Plain) {
            setup.performers.clear();
            for (int k = 0; k < 4; ++k) {
                const long offset = FixtureStage::DefaultOffset(k);
                FixtureStage::Performer performer;
                performer.animationNames = {"even", "odd"};
                if (kind == Kind::JingleBell) {
                    // State 1 plays the second clip: its burst lies 700 frames later.
                    performer.clips = {
                        FixtureStage::MakeBurstClip("s0", 24000, offset, 0.12f + 0.02f * k,
                                                    220.0f * static_cast<float>(k + 1), 1500),
                        FixtureStage::MakeBurstClip("s1", 24000, offset + 700, 0.1f + 0.02f * k,
                                                    330.0f * static_cast<float>(k + 1), 1500)};
                } else {
                    performer.clips = {TwoHalves(k, offset)};
                    performer.isLoopSpecial = true;  // odd loops play the second half
                }
                setup.performers.push_back(performer);
            }
        }
        ThemeManager& stage = MakeStage(setup);
        // Sounds 0 and 1 start the loop; sound 3 waits for the next boundary.
        Slot(stage, 0).SetSound(0, nullptr);
        Slot(stage, 1).SetSound(1, nullptr);
        StepFrames(2);
        const std::int64_t boundary = stage.LoopOriginSample() + 24000;
        Slot(stage, 3).SetSound(3, nullptr);
        while (audio->OutputSampleNow() < boundary - LeadSamples) {
            StepFrames(1);
        }
        ASSERT_EQ(stage.HandedOverBoundarySample(), boundary);
        ASSERT_EQ(Slot(stage, 3).CurrentSound()->HandedOverSample(), boundary);
        // The boundary's restarts have gone out. Now a sound arrives on slot 2 (sound 0 again:
        // its burst opens the clip, so a late start would cut it) and sound 1 goes.
        Slot(stage, 2).SetSound(0, nullptr);
        Slot(stage, 1).OnDelete();
        HoldBackFrameWhen([&stage] { return stage.LoopIndex() == 1; },
                          [boundary] { return boundary + Late; });
        StepSeconds(0.6);
        ASSERT_GE(stage.LoopIndex(), 1);

        // The loop after the boundary: the clips of slots 0, 2 and 3 from the boundary on, as
        // the loop start chose them, and nothing of sound 1.
        std::vector<float> expected(24000, 0.0f);
        for (int slot : {0, 2, 3}) {
            const engine::AudioClipPtr& clip =
                Slot(stage, slot).CurrentSound()->_sounds[kind == Kind::JingleBell ? 1 : 0];
            const std::size_t from = kind == Kind::Marble ? 24000 : 0;
            for (std::size_t i = 0; i < expected.size(); ++i) {
                expected[i] += clip->Data()[from + i];
            }
        }
        const std::vector<float> mix = Mix();
        const auto first = static_cast<std::size_t>(boundary - capture->firstSample);
        ASSERT_GE(mix.size(), first + expected.size());
        long mismatch = -1;
        for (std::size_t i = 0; i < expected.size() && mismatch < 0; ++i) {
            if (std::fabs(mix[first + i] - expected[i]) > 1e-6f) {
                mismatch = static_cast<long>(i);
            }
        }
        EXPECT_EQ(mismatch, -1) << "first sample after the boundary that differs";
        engine::Object::DestroyImmediate(stage.GetGameObject());
        StepFrames(1);
    }
}

TEST_F(LateFrameTest, ASpecialLoopStepOfALateFrameLandsOnItsSample) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    FixtureStage::Performer special;
    special.clips = {FixtureStage::MakeBurstClip("special", 9600, 0, 0.2f, 440.0f, 600, Rate)};
    special.animationNames = {"s"};
    special.isLoopSpecial = true;
    special.timeExit = 0.3f;  // 14 400 samples
    setup.performers = {special};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    Slot(stage, 0).SetSound(0, nullptr);
    StepFrames(1);
    const std::int64_t origin = stage.LoopOriginSample();
    // The frame that reaches 20 ms before the second step is held up 50 ms past it.
    HoldBackFrameWhen([this, origin] { return audio->OutputSampleNow() >= origin + 14400 - 960; },
                      [origin] { return origin + 14400 + Late; });
    StepSeconds(0.8);
    std::vector<std::int64_t> onsets = Onsets(Mix(), capture->firstSample);
    ASSERT_GE(onsets.size(), 3u);
    EXPECT_EQ(onsets[0], origin);
    EXPECT_EQ(onsets[1], origin + 14400);
    EXPECT_EQ(onsets[2], origin + 28800);
}

TEST_F(StageTest, LoopsShorterThanTheLeadKeepEveryRestart) {
    // A voice holds one pending start, so a boundary is handed over only once the one before
    // it has sounded.
    for (bool special : {false, true}) {
        FixtureStage::Setup setup;
        setup.timeLoop = 0.05f;  // 2400 samples, half the lead
        FixtureStage::Performer performer;
        performer.clips = {FixtureStage::MakeBurstClip("short", 2400, 0, 0.2f, 440.0f, 600, Rate)};
        performer.animationNames = {"s"};
        performer.isLoopSpecial = special;
        performer.timeExit = special ? 0.04f : 0.0f;  // 1920 samples
        setup.performers = {performer};
        setup.slotCount = 1;
        ThemeManager& stage = MakeStage(setup);
        Slot(stage, 0).SetSound(0, nullptr);
        StepFrames(1);
        const std::int64_t origin = stage.LoopOriginSample();
        const std::int64_t period = special ? 1920 : 2400;
        StepSeconds(1.0);
        std::vector<std::int64_t> onsets;
        for (std::int64_t onset : Onsets(Mix(), capture->firstSample)) {
            if (onset >= origin) {
                onsets.push_back(onset);
            }
        }
        ASSERT_GE(onsets.size(), 15u) << "special " << special;
        for (std::size_t n = 0; n < 15; ++n) {
            EXPECT_EQ(onsets[n], origin + static_cast<std::int64_t>(n) * period)
                << "special " << special << " restart " << n;
        }
        engine::Object::DestroyImmediate(stage.GetGameObject());
        StepFrames(1);
    }
}

TEST_F(StageTest, AnInterstitialAfterTheHandOverMovesTheRestartByItsLength) {
    // The boundary's restart is already with the mixer when the ad freezes the performers: it
    // must wait for the resume like the rest of the loop, not sound in the frozen stretch.
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    Slot(stage, 0).SetSound(0, nullptr);
    StepFrames(1);
    const std::int64_t origin = stage.LoopOriginSample();
    while (audio->OutputSampleNow() < origin + 24000 - Late) {
        StepFrames(1);
    }
    native->OnPauseEvent.Invoke();
    engine::Time::SetTimeScale(0.0f);
    StepFrames(30);
    native->OnUnpauseEvent.Invoke();
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.1);
    const std::int64_t hole = 30 * FrameSamples;
    std::vector<std::int64_t> onsets = Onsets(Mix(), capture->firstSample);
    ASSERT_GE(onsets.size(), 3u);
    EXPECT_EQ(onsets[0], origin);
    EXPECT_EQ(onsets[1], origin + 24000 + hole);
    EXPECT_EQ(onsets[2], origin + 48000 + hole);
}

}  // namespace
