/*
 * Drives an animation state through mixing, queueing, looping and callbacks, and compares the
 * resulting pose with values worked out by hand. Tests put entries on numbered tracks, move time
 * by fixed steps instead of a clock, apply the pose to the skeleton and read back the arm, the
 * root or the body slot. The expected numbers rest on the test skeleton's animations: wave starts
 * turning the arm at 120 degrees a second and lasts 1 s, raise puts it at 90, and hop lifts the
 * root by 1 from 0.5 s of its 1 s loop.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "tests/engine/anim/TestSkeletons.h"

namespace {

using engine::AnimationState;
using engine::Color;
using engine::Skeleton;
using engine::TrackEntry;

class AnimationStateTest : public ::testing::Test {
  protected:
    AnimationStateTest() : data(kivo::test::MakeTestSkeleton()), skeleton(data), state(data) {
        skeleton.SetSkin("0");
        skeleton.SetSlotsToSetupPose();
    }

    // Advances and poses, like a renderer does once a frame.
    void Step(float seconds) {
        // Time moves before the pose is written, so a check after a step sees that step's seconds
        // included.
        state.Update(seconds);
        state.Apply(skeleton);
    }
    // Reads what the last Apply wrote; the state touches the skeleton only there, so a new entry
    // shows nothing here until then.
    float Arm() { return skeleton.FindBone("arm")->rotation; }
    float RootY() { return skeleton.FindBone("root")->y; }

    // Must stay the first member: members are built in declaration order, and both the skeleton
    // and the state are constructed from it.
    std::shared_ptr<const engine::SkeletonData> data;
    Skeleton skeleton;
    AnimationState state;
};

TEST_F(AnimationStateTest, EmptyAnimationFadesThePoseBackToSetupOverTheMixDuration) {
    state.SetAnimation(0, "raise", true);
    // The raised pose has to be applied once, since an entry that was never applied is not faded
    // from.
    Step(0.1f);
    ASSERT_FLOAT_EQ(Arm(), 90.0f);

    state.SetEmptyAnimations(0.333f);
    // Apply without Update leaves the fade at zero elapsed time, so the full 90 must still show.
    state.Apply(skeleton);
    EXPECT_NEAR(Arm(), 90.0f, 1e-4f) << "no snap when the fade begins";
    // A quarter of the fade leaves three quarters of the pose: 90 * 0.75 = 67.5.
    Step(0.333f / 4);
    EXPECT_NEAR(Arm(), 67.5f, 0.01f);
    Step(0.333f / 4);
    EXPECT_NEAR(Arm(), 45.0f, 0.01f) << "halfway through the fade";
    Step(0.333f / 2);
    EXPECT_NEAR(Arm(), 0.0f, 1e-4f);
    EXPECT_EQ(state.GetCurrent(0), nullptr) << "the track is empty once the fade is over";
}

TEST_F(AnimationStateTest, CrossFadeBlendsBonesKeyedByEitherEntry) {
    state.SetAnimation(0, "raise", true);  // arm only
    Step(0.1f);
    TrackEntry& hop = state.SetAnimation(0, "hop", true);  // root only, y +1 from 0.5 s
    hop.SetMixDuration(0.2f);
    hop.SetTrackTime(0.5f);
    // Half of the 0.2 s mix: the arm keeps 90 * 0.5 = 45, and the root, with hop now at 0.6 s and
    // so past its key, gets 1 * 0.5.
    Step(0.1f);
    EXPECT_NEAR(Arm(), 45.0f, 0.01f) << "the old entry's bone fades toward setup";
    EXPECT_NEAR(RootY(), 0.5f, 0.01f) << "the new entry's bone fades in";
    Step(0.1f);
    EXPECT_NEAR(Arm(), 0.0f, 1e-4f);
    EXPECT_NEAR(RootY(), 1.0f, 1e-4f);
    EXPECT_EQ(state.GetCurrent(0)->MixingFrom(), nullptr);
}

TEST_F(AnimationStateTest, SetTwiceBeforeAnyApplyDoesNotFadeFromTheUnseenEntry) {
    state.SetAnimation(0, "raise", true);
    state.SetAnimation(0, "wave", true).SetMixDuration(1.0f);
    EXPECT_EQ(state.GetCurrent(0)->MixingFrom(), nullptr);
    // Wave alone gives 0.25 * 120 = 30; with a 1 s fade from raise still running, the arm would
    // not be exactly there.
    Step(0.25f);
    EXPECT_NEAR(Arm(), 30.0f, 0.01f);
}

TEST_F(AnimationStateTest, KeysAreSampledLinearlyOrStepped) {
    struct Case {
        const char* animation;
        float time;
        float arm;
        float rootY;
    };
    const std::vector<Case> cases = {
        {"wave", 0.0f, 0.0f, 0.0f},  {"wave", 0.25f, 30.0f, 0.0f},
        {"wave", 0.9f, 60.0f, 0.0f}, {"hop", 0.49f, 0.0f, 0.0f},
        {"hop", 0.5f, 0.0f, 1.0f},   {"hop", 1.2f, 0.0f, 0.0f},  // wraps into the first loop
        {"hop", 1.6f, 0.0f, 1.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.animation) + " at " + std::to_string(c.time));
        // Clearing first gives each case a track with no earlier entry to mix from.
        state.ClearTracks();
        state.SetAnimation(0, c.animation, true).SetTrackTime(c.time);
        state.Apply(skeleton);
        EXPECT_NEAR(Arm(), c.arm, 1e-3f);
        EXPECT_NEAR(RootY(), c.rootY, 1e-3f);
    }
}

TEST_F(AnimationStateTest, SlotKeysTintAndSwitchAttachmentsAndResetWithTheTrack) {
    state.SetAnimation(0, "fade", false);
    state.SetAnimation(1, "blink", false).SetTrackTime(0.6f);
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.FindSlot("body")->color, Color::Red());
    EXPECT_EQ(skeleton.FindSlot("body")->attachment, nullptr);

    // Clearing the tracks only removes the entries; the Apply after it puts the slot back to its
    // setup colour and attachment.
    state.ClearTracks();
    state.Apply(skeleton);
    EXPECT_EQ(skeleton.FindSlot("body")->color, Color::White());
    ASSERT_NE(skeleton.FindSlot("body")->attachment, nullptr);
}

TEST_F(AnimationStateTest, HigherTrackOverridesLowerTrackOnSharedBones) {
    state.SetAnimation(0, "raise", true);
    state.SetAnimation(1, "wave", true).SetTrackTime(0.25f);
    state.Apply(skeleton);
    EXPECT_NEAR(Arm(), 30.0f, 1e-3f);
}

TEST_F(AnimationStateTest, QueuedEntriesStartAfterTheirDelay) {
    // delay > 0: seconds after the previous entry started.
    state.SetAnimation(0, "wave", false);
    state.AddAnimation(0, "raise", true, 0.3f);
    // Two steps make 0.35 s, which passes the 0.3 s delay by 0.05 s; the new entry starts with
    // that remainder.
    Step(0.2f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name(), "wave");
    Step(0.15f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name(), "raise");
    EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.05f, 1e-4f) << "keeps the leftover time";

    // delay <= 0: when the previous entry ends, less the new entry's mix.
    state.ClearTracks();
    state.SetDefaultMix(0.2f);
    state.SetAnimation(0, "wave", false);
    TrackEntry& queued = state.AddAnimation(0, "raise", true, 0.0f);
    // Wave's 1 s less the 0.2 s default mix, so the fade ends just as wave does.
    EXPECT_FLOAT_EQ(queued.Delay(), 0.8f);
    Step(0.75f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name(), "wave");
    // At 0.85 s the queued entry is 0.05 s into its 0.2 s mix, so the old one is still attached.
    Step(0.1f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name(), "raise");
    EXPECT_NE(state.GetCurrent(0)->MixingFrom(), nullptr) << "it fades in over the old one";

    // On an empty track the entry waits its delay, showing the setup pose meanwhile.
    state.ClearTracks();
    state.AddAnimation(0, "raise", true, 0.5f);
    Step(0.4f);
    EXPECT_FLOAT_EQ(Arm(), 0.0f);
    // The 0.2 s default mix still applies, yet the arm is at its full 90 after 0.1 s, because
    // there is no earlier animation to fade from.
    Step(0.2f);
    EXPECT_FLOAT_EQ(Arm(), 90.0f);
    EXPECT_NEAR(state.GetCurrent(0)->TrackTime(), 0.1f, 1e-4f);
}

TEST_F(AnimationStateTest, SetAnimationDropsWhatWasQueued) {
    state.SetAnimation(0, "wave", false);
    state.AddAnimation(0, "raise", true, 0.1f);
    state.SetAnimation(0, "hop", false);
    // Long enough for raise to have taken over at 0.1 s had it stayed queued.
    Step(0.5f);
    EXPECT_EQ(state.GetCurrent(0)->GetAnimation().Name(), "hop");
    EXPECT_EQ(state.GetCurrent(0)->Next(), nullptr);
}

TEST_F(AnimationStateTest, CompleteFiresAtEveryLoopAndOnceWithoutLoop) {
    int looped = 0;
    state.SetAnimation(0, "wave", true).Complete += [&](TrackEntry&) { ++looped; };
    int once = 0;
    state.SetAnimation(1, "hop", false).Complete += [&](TrackEntry&) { ++once; };
    for (int frame = 0; frame < 10; ++frame) {
        Step(0.25f);  // 2.5 s in all
    }
    EXPECT_EQ(looped, 2);
    EXPECT_EQ(once, 1);

    // A frame spanning several loops reports each of them.
    Step(2.0f);
    EXPECT_EQ(looped, 4);
}

TEST_F(AnimationStateTest, CompleteHandlerMayStartTheNextAnimation) {
    // The idle chain of an empty slot does this.
    std::vector<std::string> played;
    TrackEntry& first = state.SetAnimation(0, "wave", false);
    first.Complete += [&](TrackEntry& done) {
        played.push_back(done.GetAnimation().Name());
        // Replaces the entry whose event is still being handled, so the state has to tolerate its
        // track changing inside the callback.
        state.SetAnimation(0, "raise", false).Complete +=
            [&](TrackEntry& next) { played.push_back(next.GetAnimation().Name()); };
    };
    for (int frame = 0; frame < 9; ++frame) {
        Step(0.25f);
    }
    EXPECT_EQ(played, (std::vector<std::string>{"wave", "raise"}));
    EXPECT_FLOAT_EQ(Arm(), 90.0f);
}

TEST_F(AnimationStateTest, ZeroTimeScaleHoldsThePose) {
    TrackEntry& entry = state.SetAnimation(0, "wave", false);
    entry.SetTimeScale(0.0f);
    entry.SetTrackTime(0.25f);
    // The track time stays at 0.25 s despite the step; at normal speed 0.125 s more gives 0.375 *
    // 120 = 45.
    Step(0.5f);
    EXPECT_NEAR(Arm(), 30.0f, 1e-3f);
    entry.SetTimeScale(1.0f);
    Step(0.125f);
    EXPECT_NEAR(Arm(), 45.0f, 1e-3f);
}

TEST_F(AnimationStateTest, UnknownNamesAndTracksAreRefusedClearly) {
    try {
        state.SetAnimation(0, "dance", true);
        FAIL() << "expected an exception";
    } catch (const std::invalid_argument& error) {
        // The message has to list the known animations, so a mistyped name is easy to correct.
        EXPECT_NE(std::string(error.what()).find("raise"), std::string::npos) << error.what();
    }
    EXPECT_THROW(state.SetAnimation(-1, "raise", true), std::out_of_range);
    // Tracks run from 0 to MaxTracks - 1, so this index is the first one too high.
    EXPECT_THROW(state.AddAnimation(AnimationState::MaxTracks, "raise", true, 0.0f),
                 std::out_of_range);
    EXPECT_EQ(state.TrackCount(), 0) << "a refused call changes nothing";
}

}  // namespace
