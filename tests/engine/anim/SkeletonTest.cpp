/*
 * Checks how a skeleton computes bone transforms and picks attachments from skins, and that broken
 * input is refused with an exception. Most tests pose or reskin a fresh copy of the small test
 * character. Changes take effect in two steps: bone values reach `world` through
 * UpdateWorldTransform, and a chosen skin reaches the slots through SetSlotsToSetupPose.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/anim/Skeleton.h"
#include "tests/engine/anim/TestSkeletons.h"

namespace {

using engine::Color;
using engine::Skeleton;
using engine::SkeletonDataBuilder;

TEST(Skeleton, ChildBoneFollowsRotatedAndScaledParent) {
    Skeleton skeleton(kivo::test::MakeTestSkeleton());
    skeleton.FindBone("root")->rotation = 90.0f;
    skeleton.FindBone("root")->scaleY = 2.0f;
    skeleton.FindBone("root")->x = 1.0f;
    // The fields set above are local values; the world transforms read below are computed from
    // them here.
    skeleton.UpdateWorldTransform();

    // The arm sits 2 up in root space: scaled to 4, then turned to point left, then moved.
    engine::Vector2 arm = skeleton.FindBone("arm")->world.Translation();
    // The order of the steps decides the result: (0, 2) scales to (0, 4), turns to (-4, 0) and
    // moves to (-3, 0). Turning before scaling would end at x = -1.
    EXPECT_NEAR(arm.x, 1.0f - 4.0f, 1e-5f);
    EXPECT_NEAR(arm.y, 0.0f, 1e-5f);
    EXPECT_NEAR(skeleton.FindBone("arm")->world.RotationDegrees(), 90.0f, 1e-4f);
}

TEST(Skeleton, SkinShowsAfterSlotsReturnToSetupAndFallsBackToDefaultSkin) {
    Skeleton skeleton(kivo::test::MakeTestSkeleton());
    // The default skin has no body, so nothing shows until a skin is chosen.
    EXPECT_EQ(skeleton.FindSlot("body")->attachment, nullptr);

    skeleton.SetSkin("0");
    EXPECT_EQ(skeleton.FindSlot("body")->attachment, nullptr) << "a skin alone changes nothing";
    skeleton.SetSlotsToSetupPose();
    ASSERT_NE(skeleton.FindSlot("body")->attachment, nullptr);
    EXPECT_EQ(skeleton.FindSlot("body")->attachment->color, Color::Gray());

    skeleton.SetSkin("0_white");
    // Without this second reset the slot would still hold the grey attachment taken from skin "0".
    skeleton.SetSlotsToSetupPose();
    EXPECT_EQ(skeleton.FindSlot("body")->attachment->color, Color::White());
    ASSERT_NE(skeleton.FindSlot("arm")->attachment, nullptr) << "arm comes from the default skin";
    EXPECT_EQ(skeleton.FindSlot("arm")->attachment->color, Color::Blue());
}

TEST(Skeleton, UnknownSkinIsRefusedWithTheKnownOnes) {
    Skeleton skeleton(kivo::test::MakeTestSkeleton());
    skeleton.SetSkin("0");
    try {
        skeleton.SetSkin("missing");
        FAIL() << "expected an exception";
    } catch (const std::invalid_argument& error) {
        // "0_white" is neither the skin asked for nor the current one, so finding it shows that
        // the message lists the available skins.
        EXPECT_NE(std::string(error.what()).find("0_white"), std::string::npos) << error.what();
    }
    EXPECT_EQ(skeleton.GetSkin()->Name(), "0") << "a refused skin leaves the old one";
}

// Build is never called, so each exception must come from the chain that makes the bad reference.
// Parents must be added before their children, and a bone name may be used once.
TEST(SkeletonDataBuilder, RefusesBrokenReferencesWhereTheyAreMade) {
    EXPECT_THROW(SkeletonDataBuilder("x").Bone("arm", "root"), std::invalid_argument);
    EXPECT_THROW(SkeletonDataBuilder("x").Bone("root").Bone("root"), std::invalid_argument);
    EXPECT_THROW(SkeletonDataBuilder("x").Bone("root").Slot("s", "nope"), std::invalid_argument);
    EXPECT_THROW(SkeletonDataBuilder("x").Attach(
                     "nope", SkeletonDataBuilder::Ellipse("e", {1, 1}, Color::Red())),
                 std::invalid_argument);
    // The callback has to run within Animation itself for the unknown bone to be reported here.
    EXPECT_THROW(
        SkeletonDataBuilder("x").Bone("root").Animation("a", 1.0f,
                                                        [](auto& a) {
                                                            a.Rotate("nope", {{0.0f, 1.0f}});
                                                        }),
        std::invalid_argument);
}

}  // namespace
