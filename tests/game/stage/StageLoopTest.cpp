// The theme loop against the mix: restarts on the boundary samples, across pauses too.
#include <algorithm>
#include <map>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/game/stage/StageTestKit.h"

namespace {

using kivo::test::Onsets;
using kivo::test::StageTest;

// The mix that the performers should make: every performer's clips laid at its restart samples.
struct Lay {
    engine::AudioClipPtr clip;
    std::int64_t at;
    double from = 0.0;  // clip frames skipped
};

std::vector<float> Expected(const std::vector<Lay>& lays, std::int64_t first, std::size_t size) {
    std::vector<float> mix(size, 0.0f);
    for (const Lay& lay : lays) {
        const auto& data = lay.clip->Data();
        for (std::int64_t i = static_cast<std::int64_t>(lay.from); i < lay.clip->Samples(); ++i) {
            const std::int64_t out = lay.at + i - static_cast<std::int64_t>(lay.from) - first;
            if (out >= 0 && out < static_cast<std::int64_t>(size)) {
                mix[static_cast<std::size_t>(out)] += data[static_cast<std::size_t>(i)];
            }
        }
    }
    return mix;
}

// Index of the first sample where the two mixes differ by more than float noise; -1 if none.
long FirstDifference(const std::vector<float>& a, const std::vector<float>& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i) {
        if (std::fabs(a[i] - b[i]) > 1e-6f) {
            return static_cast<long>(i);
        }
    }
    return -1;
}

class LoopSyncTest : public StageTest {
  protected:
    // The restart sample of performer `sound` in each loop, read from the mix: onsets minus the
    // burst's offset in the clip, kept where they fall on that performer's offset.
    std::map<int, std::vector<std::int64_t>> RestartsBySound(int sounds, std::int64_t loop) {
        std::map<int, std::vector<std::int64_t>> restarts;
        const std::int64_t origin = firstRestart;
        for (std::int64_t onset : Onsets(Mix(), capture->firstSample)) {
            const std::int64_t inLoop = ((onset - origin) % loop + loop) % loop;
            for (int k = 0; k < sounds; ++k) {
                if (inLoop == FixtureStage::DefaultOffset(k)) {
                    restarts[k].push_back(onset - FixtureStage::DefaultOffset(k));
                }
            }
        }
        return restarts;
    }
    std::int64_t firstRestart = 0;
};

TEST_F(LoopSyncTest, ThirtyLoopsOfFourPerformersLandOnTheBoundarySamples) {
    UserData::SetUnlockItem(0, 1);  // sound 1 is ad-locked on theme 0
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    const std::int64_t loop = stage.LoopSamples() > 0 ? stage.LoopSamples() : 24000;

    DragSoundToSlot(0, 0);
    ASSERT_TRUE(stage.IsPlaying());
    firstRestart = stage.LoopOriginSample();
    // Three more sounds placed within the first loop wait for the second.
    DragSoundToSlot(1, 1, 2);
    DragSoundToSlot(2, 2, 2);
    DragSoundToSlot(3, 3, 2);
    ASSERT_EQ(stage.LoopIndex(), 0);
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(Slot(stage, i).CurrentSound(), nullptr) << "slot " << i;
    }
    StepSeconds(0.5 * 30 + 0.1);
    ASSERT_GE(stage.LoopIndex(), 30);
    EXPECT_EQ(stage.LoopSamples(), 24000);
    EXPECT_EQ(stage.count, stage.LoopIndex());

    auto restarts = RestartsBySound(4, loop);
    ASSERT_EQ(restarts[0].size(), 31u);
    for (int k = 1; k < 4; ++k) {
        ASSERT_EQ(restarts[k].size(), 30u) << "sound " << k;
    }
    for (std::size_t n = 0; n < 31; ++n) {
        EXPECT_EQ(restarts[0][n], firstRestart + static_cast<std::int64_t>(n) * loop)
            << "loop " << n;
        for (int k = 1; k < 4 && n >= 1; ++k) {
            EXPECT_EQ(restarts[k][n - 1], restarts[0][n]) << "sound " << k << " loop " << n;
        }
    }

    // Sample for sample: the clips laid end to end from those boundaries, nothing else.
    std::vector<Lay> lays;
    for (std::int64_t n = 0; n <= stage.LoopIndex(); ++n) {
        for (int k = 0; k < 4; ++k) {
            if (k == 0 || n >= 1) {
                lays.push_back(
                    {Slot(stage, k).CurrentSound()->_sounds[0], firstRestart + n * loop});
            }
        }
    }
    const std::vector<float> mix = Mix();
    const std::int64_t end = firstRestart + stage.LoopIndex() * loop - capture->firstSample;
    std::vector<float> head(mix.begin(), mix.begin() + end);
    EXPECT_EQ(FirstDifference(head, Expected(lays, capture->firstSample, head.size())), -1);
}

TEST_F(LoopSyncTest, GameTimePausesMoveTheNextBoundaryByThePauseAndNothingElse) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    firstRestart = stage.LoopOriginSample();
    StepSeconds(0.7);
    // Game time stops for 20 frames in the second loop; the performer's clip sounds on.
    engine::Time::SetTimeScale(0.0f);
    StepFrames(20);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.5);

    std::vector<std::int64_t> all = Onsets(Mix(), capture->firstSample);
    ASSERT_GE(all.size(), 4u);
    EXPECT_EQ(all[1] - all[0], 24000);
    EXPECT_EQ(all[2] - all[1], 24000 + 20 * FrameSamples);
    EXPECT_EQ(all[3] - all[2], 24000);
    EXPECT_EQ(stage.LoopOriginSample(), firstRestart + 20 * FrameSamples);
}

TEST_F(LoopSyncTest, ALongFrameAtFullTimeScaleKeepsEveryRestartOnTheBeat) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    firstRestart = stage.LoopOriginSample();
    StepSeconds(0.7);
    // One frame of 1.2 s: game time takes only its capped step, the output all of it. The
    // sound's boundaries must hold; game time follows them.
    const double step = Clock().Step();
    Clock().SetStep(1.2);
    StepFrames(1);
    Clock().SetStep(step);
    StepSeconds(1.5);

    const std::vector<std::int64_t> all = Onsets(Mix(), capture->firstSample);
    ASSERT_GE(all.size(), 5u);
    for (std::int64_t onset : all) {
        EXPECT_EQ((onset - firstRestart) % 24000, 0) << "onset " << onset << " is off the beat";
    }
    EXPECT_EQ(stage.LoopOriginSample(), firstRestart);
    // The timer caught up with the sound: the running loop is the one the output is in.
    const std::int64_t heard = (audio->OutputSampleNow() - firstRestart) / 24000;
    EXPECT_NEAR(static_cast<double>(stage.LoopIndex()), static_cast<double>(heard), 1.0);
}

TEST_F(LoopSyncTest, NativeInterstitialFreezesPerformersAndTheLoopResumesOnTheSameSample) {
    UserData::SetUnlockItem(0, 1);
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    DragSoundToSlot(1, 1, 2);
    firstRestart = stage.LoopOriginSample();
    StepSeconds(0.55);  // into the second loop, both sounding
    const std::int64_t pausedAt = audio->OutputSampleNow();
    native->OnPauseEvent.Invoke();
    engine::Time::SetTimeScale(0.0f);
    StepFrames(30);
    native->OnUnpauseEvent.Invoke();
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(1.2);

    // What it should sound like: the loops laid end to end with a silent hole of 30 frames cut
    // in at the moment of the pause.
    const std::int64_t hole = 30 * FrameSamples;
    std::vector<Lay> lays;
    for (std::int64_t n = 0; n < 4; ++n) {
        for (int k = 0; k < 2; ++k) {
            if (k == 1 && n == 0) {
                continue;
            }
            const auto& clip = Slot(stage, k).CurrentSound()->_sounds[0];
            std::int64_t at = firstRestart + n * 24000;
            if (at + clip->Samples() <= pausedAt) {
                lays.push_back({clip, at});
            } else if (at < pausedAt) {
                // Split around the hole.
                std::vector<float> before(clip->Data().begin(),
                                          clip->Data().begin() + (pausedAt - at));
                lays.push_back({engine::AudioClip::Create("a", before, 1, Rate), at});
                lays.push_back({clip, pausedAt + hole, static_cast<double>(pausedAt - at)});
            } else {
                lays.push_back({clip, at + hole});
            }
        }
    }
    const std::vector<float> mix = Mix();
    const std::int64_t end = firstRestart + 3 * 24000 + hole - capture->firstSample;
    std::vector<float> head(mix.begin(), mix.begin() + end);
    EXPECT_EQ(FirstDifference(head, Expected(lays, capture->firstSample, head.size())), -1);
}

TEST_F(StageTest, ALoopStartedBetweenFramesIsAsExactAsOneStartedByADrop) {
    // Scripts and the app place sounds between frames; the timer then first moves a frame later.
    for (bool betweenFrames : {false, true}) {
        FixtureStage::Setup setup;
        setup.timeLoop = 0.5f;
        setup.slotCount = 1;
        ThemeManager& stage = MakeStage(setup);
        if (betweenFrames) {
            Slot(stage, 0).SetSound(0, nullptr);
            StepFrames(1);
        } else {
            DragSoundToSlot(0, 0);
        }
        const std::int64_t origin = stage.LoopOriginSample();
        StepSeconds(0.5 * 3 + 0.05);
        std::vector<std::int64_t> onsets;
        for (std::int64_t onset : Onsets(Mix(), capture->firstSample)) {
            if (onset >= origin) {
                onsets.push_back(onset);  // this stage's, not the previous case's
            }
        }
        ASSERT_GE(onsets.size(), 4u) << "between frames " << betweenFrames;
        for (std::size_t n = 0; n < 4; ++n) {
            EXPECT_EQ(onsets[n], origin + static_cast<std::int64_t>(n) * 24000)
                << "between frames " << betweenFrames << " loop " << n;
        }
        engine::Object::DestroyImmediate(stage.GetGameObject());
        StepFrames(1);
    }
}

TEST_F(StageTest, CountersAdvanceOncePerLoopByThemeKind) {
    struct Case {
        bool jingle;
        bool marble;
        std::vector<int> states;  // currentState after each of four loops
        int countAfter;
    };
    const Case cases[] = {
        {false, false, {0, 0, 0, 0}, 4},
        {true, false, {1, 0, 1, 0}, 0},
        {false, true, {1, 0, 1, 0}, 0},
    };
    for (const Case& c : cases) {
        FixtureStage::Setup setup;
        setup.timeLoop = 0.5f;
        setup.isThemeJingleBell = c.jingle;
        setup.isThemeMarble = c.marble;
        ThemeManager& stage = MakeStage(setup);
        EXPECT_FALSE(stage.IsPlaying());
        DragSoundToSlot(0, 0);
        // The first sound starts the loop and sounds at the end of that same frame.
        EXPECT_TRUE(stage.IsPlaying());
        EXPECT_TRUE(Slot(stage, 0).CurrentSound()->isStartSound);
        const std::int64_t origin = stage.LoopOriginSample();
        std::vector<int> states;
        for (int n = 1; n <= 4; ++n) {
            while (stage.LoopIndex() < n) {
                StepFrames(1);
            }
            states.push_back(stage.currentState);
        }
        EXPECT_EQ(states, c.states) << "jingle " << c.jingle << " marble " << c.marble;
        EXPECT_EQ(stage.LoopCounter(), c.countAfter);
        EXPECT_EQ(stage.CurrentBoundarySample(), origin + 4 * stage.LoopSamples());
        engine::Object::DestroyImmediate(stage.GetGameObject());
    }
}

TEST_F(StageTest, PerformerWithSeveralClipsPlaysThemInTurnOnePerLoop) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    FixtureStage::Performer performer;
    for (int k = 0; k < 3; ++k) {
        performer.clips.push_back(FixtureStage::MakeBurstClip(
            "abc" + std::to_string(k), 24000, 1000 * (k + 1), 0.2f, 300.0f, 500, Rate));
        performer.animationNames.push_back("a" + std::to_string(k));
    }
    setup.performers = {performer};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    const std::int64_t origin = stage.LoopOriginSample();
    StepSeconds(0.5 * 4 + 0.05);
    std::vector<std::int64_t> inLoop;
    for (std::int64_t onset : Onsets(Mix(), capture->firstSample)) {
        inLoop.push_back((onset - origin) % 24000);
    }
    EXPECT_THAT(inLoop, ::testing::ElementsAre(1000, 2000, 3000, 1000, 2000));
}

TEST_F(StageTest, SpecialLoopRestartsOnItsOwnRealTimePeriod) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    FixtureStage::Performer special;
    special.clips = {FixtureStage::MakeBurstClip("special", 9600, 0, 0.2f, 440.0f, 600, Rate)};
    special.animationNames = {"s"};
    special.isLoopSpecial = true;
    special.timeExit = 0.3f;  // 14 400 samples, against a loop of 24 000
    setup.performers = {special};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    const std::int64_t origin = stage.LoopOriginSample();
    StepSeconds(0.9);
    // Game time stops; the special loop goes on.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(0.7);
    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.5);
    std::vector<std::int64_t> onsets = Onsets(Mix(), capture->firstSample);
    ASSERT_GE(onsets.size(), 6u);
    EXPECT_EQ(onsets[0], origin) << "the first step starts on the loop's first boundary";
    for (std::size_t i = 1; i < onsets.size(); ++i) {
        EXPECT_EQ(onsets[i] - onsets[i - 1], 14400) << "step " << i;
    }
}

TEST_F(StageTest, HalfClipThemePlaysTheSecondHalfInOddLoops) {
    FixtureStage::Setup setup;
    setup.timeLoop = 0.5f;
    setup.isThemeMarble = true;
    FixtureStage::Performer longClip;
    // Two loops long, with a burst at 1000 in each half.
    std::vector<float> data(48000, 0.0f);
    data[1000] = 0.3f;
    data[24000 + 1000] = 0.2f;
    longClip.clips = {engine::AudioClip::Create("long", data, 1, Rate)};
    longClip.animationNames = {"even", "odd"};
    longClip.isLoopSpecial = true;
    setup.performers = {longClip};
    setup.slotCount = 1;
    ThemeManager& stage = MakeStage(setup);
    DragSoundToSlot(0, 0);
    const std::int64_t origin = stage.LoopOriginSample();
    StepSeconds(0.5 * 3 + 0.05);
    const std::vector<float> mix = Mix();
    for (std::int64_t n = 0; n < 4; ++n) {
        const std::int64_t at = origin + n * 24000 + 1000 - capture->firstSample;
        EXPECT_FLOAT_EQ(mix[static_cast<std::size_t>(at)], n % 2 == 0 ? 0.3f : 0.2f)
            << "loop " << n;
    }
}

}  // namespace
