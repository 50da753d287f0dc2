/*
 * Drives an animator through Play and bool parameters, then checks both the state it reports and
 * the poses it asks for. The fixture registers states whose clips append a name and time to
 * `sampled`, so poses can be read without a real model. Time passes only through StepSeconds or
 * StepFrames. Reported and sampled time can differ, because the first counts runs and the second
 * is the place within one run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Animator;
using engine::AnimatorClip;
using engine::GameObject;

// An animator whose states note every normalised time they are posed at.
class AnimatorTest : public kivo::test::EngineTest {
  protected:
    AnimatorTest() : animator(GameObject::Create("Model").AddComponent<Animator>()) {
        animator.AddState("idle", Clip("idle", 2.0f, true));
        animator.AddState("dance", Clip("dance", 0.5f, true));
        animator.AddState("bow", Clip("bow", 1.0f, false));
    }

    AnimatorClip Clip(std::string name, float length, bool loop) {
        return {length, loop, [this, name](GameObject&, float t) { sampled.push_back({name, t}); }};
    }

    struct Sample {
        std::string state;
        float time;
    };
    Animator& animator;
    std::vector<Sample> sampled;
};

TEST_F(AnimatorTest, PlayStartsAStateAtANormalisedTimeAndReportsItsLength) {
    EXPECT_EQ(animator.GetCurrentStateInfo(0).name, "idle") << "the first state is the default";

    animator.Play("dance", 0, 0.5f);
    ASSERT_FALSE(sampled.empty());
    EXPECT_EQ(sampled.back().state, "dance");
    EXPECT_FLOAT_EQ(sampled.back().time, 0.5f) << "posed at once";
    engine::AnimatorStateInfo info = animator.GetCurrentStateInfo(0);
    EXPECT_TRUE(info.IsName("dance"));
    EXPECT_FLOAT_EQ(info.length, 0.5f);
    EXPECT_FLOAT_EQ(info.normalizedTime, 0.5f);

    // A looping state wraps its pose but keeps counting runs.
    StepSeconds(0.375);
    // 0.375 s of a 0.5 s clip is 0.75 of a run; added to the starting 0.5 that gives 1.25, posed
    // at 0.25.
    EXPECT_NEAR(animator.GetCurrentStateInfo(0).normalizedTime, 1.25f, 0.05f);
    EXPECT_NEAR(sampled.back().time, 0.25f, 0.05f);

    // One that does not loop holds its last pose.
    animator.Play("bow", 0, 0.0f);
    StepSeconds(1.5);
    EXPECT_FLOAT_EQ(sampled.back().time, 1.0f);
}

TEST_F(AnimatorTest, BoolParametersDriveTransitions) {
    animator.AddTransition("", "dance", "isDance", true);
    // Both rules read the same parameter with opposite values, so flipping it moves the animator
    // there and back.
    animator.AddTransition("dance", "idle", "isDance", false);
    EXPECT_FALSE(animator.GetBool("isDance")) << "a parameter never set reads false";
    StepFrames(2);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "idle");

    animator.SetBool("isDance", true);
    EXPECT_TRUE(animator.GetBool("isDance"));
    StepFrames(1);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "dance");
    // The frame that takes the transition does not also advance the new state, so its time is
    // exactly zero.
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.0f);

    animator.SetBool("isDance", false);
    StepFrames(1);
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "idle");
}

TEST_F(AnimatorTest, UnknownStateOrLayerWarnsAndKeepsPlaying) {
    animator.Play("dance", 0, 0.25f);
    // Started after the valid Play, so the capture holds only what the two refused calls log.
    engine::LogCapture capture;
    animator.Play("7", 0, 0.0f);
    animator.Play("idle", 1, 0.0f);
    EXPECT_TRUE(capture.Contains("no state '7'"));
    EXPECT_EQ(animator.GetCurrentStateInfo().name, "dance");
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.25f);
    EXPECT_EQ(animator.GetCurrentStateInfo(1).length, 0.0f) << "no other layer plays";
}

TEST_F(AnimatorTest, DisabledAnimatorHoldsItsPose) {
    animator.Play("dance", 0, 0.0f);
    animator.SetEnabled(false);
    // Counted after Play, which poses at once. The 0.5 s that follow are a full run of "dance", so
    // an enabled animator would add samples.
    std::size_t before = sampled.size();
    StepSeconds(0.5);
    EXPECT_EQ(sampled.size(), before);
    EXPECT_FLOAT_EQ(animator.GetCurrentStateInfo().normalizedTime, 0.0f);
}

}  // namespace
