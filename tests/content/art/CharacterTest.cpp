/*
 * Poses the default character and an animator-driven performer at chosen times and compares the
 * result with the rest pose, the other skin or another moment. The skeleton tests share one set of
 * skeleton data and build fresh Skeleton instances on it, so a pose made for one check cannot leak
 * into the next. The animator tests run on the engine fixture instead and sample a state's
 * function straight onto a GameObject's transform, which they then read back.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "content/art/CharacterPainter.h"
#include "content/art/CharacterRig.h"
#include "content/art/Dance.h"
#include "content/art/LoudnessEnvelope.h"
#include "engine/anim/Skeleton.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "tests/support/TestEngine.h"

namespace {

using content::art::CharacterLook;

std::shared_ptr<const engine::SkeletonData> DefaultCharacter() {
    // Built on the first call and shared from then on, so the sprites are drawn once per run. The
    // grey set goes in first and the white one second.
    static auto data = content::art::BuildDefaultCharacter(
        content::art::DrawCharacterSprites(CharacterLook::Default(false, false), "grey_"),
        content::art::DrawCharacterSprites(CharacterLook::Default(true, false), "white_"));
    return data;
}

std::vector<std::string> IdleNames() {
    std::vector<std::string> names{"idle"};
    // The upper bound is included: with 3 variations the list would be idle, idle_1, idle_2,
    // idle_3.
    for (int i = 1; i <= content::art::IdleVariations; ++i) {
        names.push_back("idle_" + std::to_string(i));
    }
    return names;
}

// The slot chains "idle_N" then "idle" without mixing: each must start and end at rest, or the
// character jumps between them.
TEST(DefaultCharacter, IdleAnimationsStartAndEndAtRest) {
    auto data = DefaultCharacter();
    for (const std::string& name : IdleNames()) {
        const auto* animation = data->FindAnimation(name);
        ASSERT_NE(animation, nullptr) << name;
        // A real length also keeps the two end times, and the three shares sampled further down,
        // apart from each other.
        EXPECT_GT(animation->Duration(), 0.5f) << name;
        engine::Skeleton setup(data);
        for (float t : {0.0f, animation->Duration()}) {
            // A new skeleton for each time, so a bone the animation does not touch is at setup and
            // not where the previous time left it.
            engine::Skeleton posed(data);
            animation->Apply(posed, t, false, 1.0f);
            for (std::size_t i = 0; i < setup.Bones().size(); ++i) {
                const auto& a = setup.Bones()[i];
                const auto& b = posed.Bones()[i];
                EXPECT_NEAR(b.x, a.x, 1e-3f) << name << " at " << t << " " << a.data->name;
                EXPECT_NEAR(b.y, a.y, 1e-3f) << name << " at " << t << " " << a.data->name;
                EXPECT_NEAR(b.rotation, a.rotation, 1e-3f)
                    << name << " at " << t << " " << a.data->name;
                EXPECT_NEAR(b.scaleY, a.scaleY, 1e-4f)
                    << name << " at " << t << " " << a.data->name;
            }
        }
        // Something moves on the way.
        bool moved = false;
        // Three points, since a swing can pass through rest at one of them: a full sine cycle is
        // back at zero halfway but at its peak after a quarter.
        for (float share : {0.25f, 0.5f, 0.75f}) {
            engine::Skeleton middle(data);
            animation->Apply(middle, animation->Duration() * share, false, 1.0f);
            for (std::size_t i = 0; i < setup.Bones().size(); ++i) {
                const auto& a = setup.Bones()[i];
                const auto& b = middle.Bones()[i];
                // One bone past one threshold at one of the times is enough.
                moved = moved || std::abs(b.y - a.y) > 0.5f ||
                        std::abs(b.rotation - a.rotation) > 0.5f ||
                        std::abs(b.scaleY - a.scaleY) > 0.005f;
            }
        }
        // The plain idle may stand still; the numbered variations may not.
        EXPECT_TRUE(moved || name == "idle") << name << " stands still";
    }
}

// The highlight skin swaps every visible part for the white look; the grey skin is also the
// default one, so a character with no skin set is grey too.
TEST(DefaultCharacter, HighlightSkinWhitensEveryPart) {
    auto data = DefaultCharacter();
    engine::Skeleton grey(data);
    grey.SetSkin(content::art::SkinDefault);
    // Reset after the skin is chosen, so the slots take their attachments from that skin.
    grey.SetSlotsToSetupPose();
    engine::Skeleton white(data);
    white.SetSkin(content::art::SkinHighlight);
    white.SetSlotsToSetupPose();
    engine::Skeleton plain(data);
    plain.SetSlotsToSetupPose();
    int compared = 0;
    for (std::size_t i = 0; i < grey.Slots().size(); ++i) {
        const auto* g = grey.Slots()[i].attachment;
        const auto* w = white.Slots()[i].attachment;
        const auto* p = plain.Slots()[i].attachment;
        // A slot that is empty in the grey look has nothing to compare, even if the white look
        // fills it.
        if (g == nullptr) {
            continue;
        }
        ASSERT_NE(w, nullptr) << grey.Slots()[i].data->name;
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->sprite.texture.GetImage().Hash(), g->sprite.texture.GetImage().Hash());
        if (grey.Slots()[i].data->name == "eyes" || grey.Slots()[i].data->name == "mouth") {
            continue;  // the face keeps its ink
        }
        // The middle pixel of each part is brighter in the highlight.
        const auto& gi = g->sprite.texture.GetImage();
        const auto& wi = w->sprite.texture.GetImage();
        // Red alone stands for brightness here. Each image is read at its own middle, so the two
        // need not be the same size.
        EXPECT_GT(wi.At(wi.Width() / 2, wi.Height() / 2).ToColor().r,
                  gi.At(gi.Width() / 2, gi.Height() / 2).ToColor().r + 0.2f)
            << grey.Slots()[i].data->name;
        ++compared;
    }
    // Without this count the test would pass on a character whose slots are all empty.
    EXPECT_GE(compared, 3);
}

class AnimatorCharacterTest : public kivo::test::EngineTest {};

TEST_F(AnimatorCharacterTest, DefaultIdleStatesRestAtTheirEnds) {
    engine::Image still = content::art::DrawCharacterStill(CharacterLook::Default(true, true));
    auto character = content::art::BuildAnimatorDefault(still, "default_3d");
    ASSERT_EQ(character.states.size(), 7u);
    EXPECT_EQ(character.states.front().first, "0");
    EXPECT_TRUE(character.mesh.sprite);
    // One object serves all the states, so a value left over from an earlier sample shows up if
    // the next state fails to overwrite it.
    auto& object = engine::GameObject::Create("model");
    for (int i = 0; i <= 6; ++i) {
        const auto* state = character.FindState(std::to_string(i));
        ASSERT_NE(state, nullptr) << i;
        EXPECT_EQ(state->loop, i == 0);
        for (float t : {0.0f, 1.0f}) {
            state->sample(object, t);
            const auto& tr = object.GetTransform();
            EXPECT_NEAR(tr.LocalPosition().y, 0.0f, 1e-4f) << i << " at " << t;
            EXPECT_NEAR(tr.LocalScale().x, 1.0f, 1e-4f) << i << " at " << t;
            EXPECT_NEAR(tr.LocalScale().y, 1.0f, 1e-4f) << i << " at " << t;
            EXPECT_NEAR(tr.LocalEulerAngles().z, 0.0f, 1e-2f) << i << " at " << t;
        }
    }
}

// The animator kind poses its object from the same dance: up on a hit, down in between.
TEST_F(AnimatorCharacterTest, PerformerStateLiftsTheModelOnItsHits) {
    // Interleaved stereo: 48000 frames of two floats each.
    std::vector<float> clip(2 * 48000, 0.0f);  // one second
    for (int i = 0; i < 2000; ++i) {
        // The burst starts at frame 24000, which is 0.5 s, and fades from 0.3 to about 0.01 over
        // its 2000 frames (42 ms).
        clip[2 * (24000 + i)] = clip[2 * (24000 + i) + 1] = 0.3f * std::exp(-i / 600.0f);
    }
    auto dance = std::make_shared<const content::art::Dance>(
        content::art::AnalyseLoudness(clip, 2, 48000), content::synth::Family::Beats, 0.5);
    engine::Image still = content::art::DrawCharacterStill(
        CharacterLook::Performer(engine::Color::Blue(), content::synth::Family::Beats, true));
    auto character =
        content::art::BuildAnimatorPerformer(still, "drummer_3d", {{"dance_0", dance}});
    const auto* state = character.FindState("dance_0");
    ASSERT_NE(state, nullptr);
    EXPECT_FLOAT_EQ(state->length, 1.0f);
    auto& object = engine::GameObject::Create("model");
    state->sample(object, 0.5f);
    const float onHit = object.GetTransform().LocalPosition().y;
    state->sample(object, 0.9f);
    const float later = object.GetTransform().LocalPosition().y;
    EXPECT_GT(onHit, 0.05f);
    // The bound is relative to the measured lift: after a lift of 0.2 the model must be below
    // 0.02, 0.4 s past the hit.
    EXPECT_LT(later, 0.1f * onHit);
}

}  // namespace
