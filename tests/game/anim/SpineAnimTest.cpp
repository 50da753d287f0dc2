/*
 * Checks how SpineAnim passes animation, skin and colour changes to the skeleton renderer behind
 * it, and how MultiSpineVisual spreads such calls over several parts. Characters are built from
 * one shared skeleton and stepped with a fixed frame length, so poses can be compared with known
 * angles. Animation calls change the tracks at once, but the pose follows only when frames are
 * stepped; skin and tint show in the next drawing without a step.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/MultiSpineVisual.h"
#include "game/runtime/SpineAnim.h"
#include "tests/engine/anim/TestSkeletons.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Rgba8;
using Kivo::Runtime::MultiSpineVisual;
using Kivo::Runtime::SpineAnim;

// The shared two-bone test character, built once for the whole suite.
std::shared_ptr<const engine::SkeletonData> Character() {
    // Built on first use. Characters share this const data, while pose and skin belong to each
    // renderer.
    static const auto data = kivo::test::MakeTestSkeleton();
    return data;
}

// Frames of 0.01665 s, so 10 frames are half of the 0.333 s fade and 20 frames all of it.
class SpineAnimTest : public ::testing::Test {
  protected:
    static constexpr double Frame = 0.333 / 20;

    // A UI character: a SkeletonGraphic in skin "0" behind a SpineAnim.
    SpineAnim& MakeUiCharacter(const char* name) {
        GameObject& object = GameObject::Create<engine::RectTransform>(name);
        auto& graphic = object.AddComponent<engine::SkeletonGraphic>();
        graphic.Initialize(Character(), "0");
        auto& spine = object.AddComponent<SpineAnim>();
        spine.skeletonUI = graphic;
        return spine;
    }

    static float Arm(SpineAnim& spine) { return spine.GetSkeleton()->FindBone("arm")->rotation; }

    // A point of the character's body as its graphic draws it (material and colour included),
    // 10 pixels per unit with the character's origin at the bottom-left corner.
    static Rgba8 BodyPixel(SpineAnim& spine) {
        // Draws on demand without an engine step, so a change shows only if SpineAnim has already
        // applied it. Column 5 at 10 pixels per unit lies half a unit right of the origin.
        engine::RenderList list;
        engine::UiDrawContext context(list, 10.0f, 40.0f);
        spine.GetSkeletonUI()->PopulateRenderList(context);
        engine::OffscreenRenderer renderer(40, 40);
        renderer.Render(list);
        return renderer.Frame().At(5, 35);
    }

    kivo::test::TestEngine test{Frame};
};

TEST_F(SpineAnimTest, ClearAllFadesThePoseOutOver0333Seconds) {
    SpineAnim& spine = MakeUiCharacter("singer");
    spine.SetSpineAnimation("raise", true, 0.0f);
    test.StepFrames(3);
    ASSERT_FLOAT_EQ(Arm(spine), 90.0f);

    // The fade is linear from 90 degrees to 0: 10 of 20 frames leave 45, 19 leave about 4.5, and
    // the twentieth reaches the setup pose.
    spine.ClearAllSpineAnimation();
    test.StepFrames(10);
    EXPECT_NEAR(Arm(spine), 45.0f, 0.05f) << "halfway after 0.1665 s";
    test.StepFrames(9);
    EXPECT_GT(Arm(spine), 1.0f) << "still fading before 0.333 s";
    test.StepFrames(1);
    EXPECT_NEAR(Arm(spine), 0.0f, 1e-3f) << "setup pose at 0.333 s";
}

TEST_F(SpineAnimTest, ClearOneTrackFadesOnlyThatTrack) {
    SpineAnim& spine = MakeUiCharacter("singer");
    spine.SetSpineAnimation(0, "raise", true, nullptr);
    spine.SetSpineAnimation(1, "wave", false, nullptr);
    test.StepFrames(2);
    // Track 1 plays over track 0, so its fade leads back to the 90 degrees of raise and not to the
    // setup pose.
    spine.ClearSpineAnimation(1);
    test.StepFrames(20);
    EXPECT_NEAR(Arm(spine), 90.0f, 1e-3f) << "track 0 shows again once track 1 faded out";
    EXPECT_EQ(spine.AnimationState()->GetCurrent(1), nullptr);
}

TEST_F(SpineAnimTest, SkinSwitchShowsInTheSameFrameWithoutAnUpdate) {
    SpineAnim& spine = MakeUiCharacter("default character");
    spine.SetSpineAnimation("raise", true, 0.0f);
    test.StepFrames(1);
    ASSERT_EQ(BodyPixel(spine), (Rgba8{128, 128, 128, 255}));

    spine.SetSkin("0_white");
    EXPECT_EQ(BodyPixel(spine), (Rgba8{255, 255, 255, 255}));
    EXPECT_FLOAT_EQ(Arm(spine), 90.0f) << "the animation keeps its pose through the switch";
}

TEST_F(SpineAnimTest, TintingOneCharacterLeavesAnotherSharingTheMaterialWhite) {
    auto shared = std::make_shared<engine::Material>("shared");
    SpineAnim& first = MakeUiCharacter("first");
    SpineAnim& second = MakeUiCharacter("second");
    // On the white skin the pixel shows the tint itself, as white times Gray gives 128. The grey
    // skin reads 128 even without a tint and would prove nothing.
    first.SetSkin("0_white");
    second.SetSkin("0_white");
    first.GetSkeletonUI()->SetMaterial(shared);
    second.GetSkeletonUI()->SetMaterial(shared);

    // SetColor gives the graphic a new tinted material and leaves the one it held unchanged, so
    // the other user stays white.
    first.SetColor(Color::Gray());
    EXPECT_EQ(BodyPixel(first), (Rgba8{128, 128, 128, 255}));
    EXPECT_EQ(BodyPixel(second), (Rgba8{255, 255, 255, 255}));
    EXPECT_EQ(shared->GetColor(), Color::White());

    // Every call makes a new material, so a tinted copy is never shared either.
    auto grey = first.GetSkeletonUI()->GetMaterial();
    first.SetColor(Color::White());
    EXPECT_NE(first.GetSkeletonUI()->GetMaterial(), grey);
    EXPECT_EQ(grey->GetColor(), Color::Gray());
}

TEST_F(SpineAnimTest, CompletionCallbackRunsEveryTimeTheEntryCompletes) {
    SpineAnim& spine = MakeUiCharacter("drummer");
    int completions = 0;
    spine.SetSpineAnimation("wave", true, [&] { ++completions; });
    // The entry loops and 2.1 seconds cover two passes, so the action runs once per pass.
    test.StepSeconds(2.1);
    EXPECT_EQ(completions, 2);

    spine.SetSpineAnimation("wave", false, nullptr);  // no action: nothing to call
    EXPECT_NO_THROW(test.StepSeconds(1.1));
}

TEST_F(SpineAnimTest, StartTimeAndQueuedAnimationsReachTheState) {
    SpineAnim& spine = MakeUiCharacter("singer");
    spine.SetSpineAnimation("wave", false, 0.25f).AddSpineAnimation("raise", true, 0.5f);
    engine::TrackEntry* entry = spine.AnimationState()->GetCurrent(0);
    EXPECT_FLOAT_EQ(entry->TrackTime(), 0.25f);
    EXPECT_FLOAT_EQ(entry->TimeScale(), 1.0f);
    test.StepFrames(1);
    // At 0.25 seconds wave holds the arm at 30 degrees and raises it by 60 per half second. One
    // frame of 0.01665 seconds adds 1.998, giving 31.998.
    EXPECT_NEAR(Arm(spine), 30.0f + 60.0f * static_cast<float>(Frame) / 0.5f, 0.01f);
    test.StepSeconds(0.5);
    EXPECT_EQ(spine.AnimationState()->GetCurrent(0)->GetAnimation().Name(), "raise");
}

TEST_F(SpineAnimTest, WorldRendererIsPreferredWhenBothAreSet) {
    GameObject& object = GameObject::Create("performer");
    auto& world = object.AddComponent<engine::SkeletonAnimation>();
    world.Initialize(Character(), "0");
    auto& ui = object.AddComponent<engine::SkeletonGraphic>();
    ui.Initialize(Character(), "0");
    auto& spine = object.AddComponent<SpineAnim>();
    spine.skeletonAnimation = world;
    spine.skeletonUI = ui;

    EXPECT_EQ(spine.AnimationState(), world.GetAnimationState());
    EXPECT_EQ(spine.GetSkeleton(), world.GetSkeleton());
    // The skin goes to the preferred renderer alone: the world body turns white while the UI body
    // stays grey.
    spine.SetSkin("0_white");
    EXPECT_EQ(world.GetSkeleton()->FindSlot("body")->attachment->color, Color::White());
    EXPECT_EQ(ui.GetSkeleton()->FindSlot("body")->attachment->color, Color::Gray());

    spine.SetColor(Color::Gray());  // tinting always goes through the UI graphic
    EXPECT_EQ(ui.GetMaterial()->GetColor(), Color::Gray());
    EXPECT_EQ(world.GetSharedMaterial(), nullptr);

    // A destroyed world renderer counts as none.
    engine::Object::DestroyImmediate(world);
    EXPECT_EQ(spine.AnimationState(), ui.GetAnimationState());
}

TEST_F(SpineAnimTest, WithoutAStateOnlyTheStartTimeOverloadComplains) {
    auto& spine = GameObject::Create("empty").AddComponent<SpineAnim>();
    EXPECT_EQ(spine.AnimationState(), nullptr);
    // The third argument picks the SetSpineAnimation overload. With nullptr it is the callback
    // form, which does nothing without a state; with 0.0f it is the start-time form, which throws,
    // so its callers need a renderer in place first.
    EXPECT_NO_THROW(spine.SetSpineAnimation("raise", true, nullptr)
                        .SetSpineAnimation(1, "raise", true, nullptr)
                        .AddSpineAnimation("raise", true, 0.0f)
                        .ClearSpineAnimation(0)
                        .ClearAllSpineAnimation()
                        .SetSkin("0"));
    EXPECT_NO_THROW(spine.SetColor(Color::Gray()));
    EXPECT_THROW(spine.SetSpineAnimation("raise", true, 0.0f), std::logic_error);
}

TEST_F(SpineAnimTest, MultiSpineVisualFansOutToThePartsThatArePresent) {
    GameObject& root = GameObject::Create<engine::RectTransform>("character");
    auto& visual = root.AddComponent<MultiSpineVisual>();
    SpineAnim& head = MakeUiCharacter("head");
    SpineAnim& mouth = MakeUiCharacter("mouth");
    // Parts are linked by reference and need not be children of the visual; head and mouth are
    // separate objects here.
    visual._headSpine = head;
    visual._mouthSpine = mouth;
    auto& eyes = root.CreateChild<engine::RectTransform>("eyes").AddComponent<engine::UiImage>();
    visual._imgEyes = eyes;

    visual.SetSpineAnimation("wave", true, 0.25f);
    for (SpineAnim* part : {&head, &mouth}) {
        EXPECT_FLOAT_EQ(part->AnimationState()->GetCurrent(0)->TrackTime(), 0.25f);
    }

    // The colour takes two routes: the image gets it directly, each spine through its own tinted
    // material.
    visual.SetColor(Color::Gray());
    EXPECT_EQ(eyes.GetColor(), Color::Gray());
    EXPECT_EQ(head.GetSkeletonUI()->GetMaterial()->GetColor(), Color::Gray());
    EXPECT_EQ(mouth.GetSkeletonUI()->GetMaterial()->GetColor(), Color::Gray());

    // Clearing puts an empty animation on the track straight away, before a frame runs; the pose
    // then fades towards it.
    visual.ClearAllSpineAnimation();
    for (SpineAnim* part : {&head, &mouth}) {
        EXPECT_TRUE(part->AnimationState()->GetCurrent(0)->IsEmptyAnimation());
    }

    // Replaces the empty animation even though its fade has not finished.
    visual.SetSpineAnimation("raise", false);
    test.StepFrames(1);
    EXPECT_EQ(head.AnimationState()->GetCurrent(0)->GetAnimation().Name(), "raise");
    EXPECT_EQ(mouth.AnimationState()->GetCurrent(0)->GetAnimation().Name(), "raise");
}

}  // namespace
