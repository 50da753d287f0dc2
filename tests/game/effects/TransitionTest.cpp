/*
 * Checks the show and hide effects of HieuUngChuyenMan: a slide with an optional overshoot, an
 * image fade, a scale pulse and a text fade. Show and Hide start the enabled parts together, and
 * the slide and the scale each call the completion callback when they end, so the counters count
 * calls, not effects. The tests step time to the expected turning points and compare position,
 * scale and alpha there. Slides run on real time, while the text fade follows the game's time
 * scale.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/HieuUngChuyenMan.h"
#include "tests/support/TestEngine.h"

namespace kivo::test::effects {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using Kivo::Runtime::HieuUngChuyenMan;

class TransitionTest : public EngineTest {
  protected:
    // A sliding element: off at (0, -1000), on at (0, 100), T = 1 s, overshoot 1.2 reached
    // after 70 % of T on show.
    HieuUngChuyenMan& MakeSlide(bool bounce, bool faded) {
        auto& object = GameObject::Create<RectTransform>("element");
        auto& effect = object.AddComponent<HieuUngChuyenMan>();
        effect.isMoving = true;
        effect.offScreenPosition = {0, -1000};
        effect.onScreenPosition = {0, 100};
        effect.TimeToPerformEffects = 1.0f;
        effect.IsNhun = bounce;
        // The factor applies to the on-screen position: 100 x 1.2 puts the turning point at y =
        // 120.
        effect.ParameterNhun = 1.2f;
        effect.PercentTimeForNhun = 0.7f;
        effect.isFaded = faded;
        auto& image = object.AddComponent<engine::UiImage>();
        effect.targetImage = &image;
        return effect;
    }

    static Vector2 Position(const HieuUngChuyenMan& effect) {
        return static_cast<RectTransform&>(effect.GetTransform()).AnchoredPosition();
    }
    static float ImageAlpha(const HieuUngChuyenMan& effect) {
        return effect.targetImage->GetColor().a;
    }

    // Each test gets a new fixture and so starts at zero; a loop that reuses the counter has to
    // reset it itself.
    int completions = 0;
};

TEST_F(TransitionTest, BounceShowPassesTheOvershootAndCompletesAfterItsFade) {
    struct Case {
        bool faded;
        double completeAt;
    };
    // Without a fade the slide ends after T = 1 s. With one, the fade starts at the turning point,
    // 0.7 s in, and lasts another full T, so completion moves to 1.7 s.
    for (const Case& c : {Case{false, 1.0}, Case{true, 1.7}}) {
        SCOPED_TRACE(c.faded ? "faded" : "plain");
        auto& effect = MakeSlide(true, c.faded);
        completions = 0;
        effect.Show([this] { ++completions; });
        // Show puts the element at its off-screen position at once, before a frame has run.
        EXPECT_EQ(Position(effect), Vector2(0, -1000));

        StepSeconds(0.7);
        EXPECT_NEAR(Position(effect).y, 120.0f, 0.5f);
        EXPECT_NEAR(ImageAlpha(effect), c.faded ? 0.0f : 1.0f, 0.01f);
        StepSeconds(0.3);
        EXPECT_NEAR(Position(effect).y, 100.0f, 0.01f);
        if (c.faded) {
            // A linear fade over T that began with the second leg.
            EXPECT_NEAR(ImageAlpha(effect), 0.3f, 0.02f);
        }
        StepSeconds(c.completeAt - 1.0 - 0.05);
        // The faded effect is now at 1.65 s, just short of its end, while the plain one had
        // already finished by 1.0 s.
        EXPECT_EQ(completions, c.faded ? 0 : 1);
        StepSeconds(0.1);
        EXPECT_EQ(completions, 1);
        EXPECT_FLOAT_EQ(ImageAlpha(effect), 1.0f);
        engine::Object::DestroyImmediate(effect.GetGameObject());
    }
}

TEST_F(TransitionTest, BounceHideReachesTheOvershootFirstThenGoesOffScreen) {
    auto& effect = MakeSlide(true, true);
    // No Show has run, so the element is placed on screen by hand as the starting point for Hide.
    static_cast<RectTransform&>(effect.GetTransform()).SetAnchoredPosition({0, 100});
    effect.Hide([this] { ++completions; });
    // Hide mirrors the timing of Show: the overshoot takes (1 - 0.7) x 1 s = 0.3 s and the way out
    // the remaining 0.7 s.
    StepSeconds(0.3);
    EXPECT_NEAR(Position(effect).y, 120.0f, 0.5f);
    EXPECT_EQ(completions, 0);
    StepSeconds(0.7);
    EXPECT_NEAR(Position(effect).y, -1000.0f, 0.01f);
    StepFrames(1);
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(ImageAlpha(effect), 1.0f);  // no fade on the way out
}

TEST_F(TransitionTest, EachEnabledPartCompletesOnItsOwn) {
    auto& both = MakeSlide(false, false);
    both.isScale = true;
    both.StartScale = {0, 0, 0};
    both.EndScale = {1, 1, 1};
    both.TimeToPerformEffectsScale = 0.4f;
    both.PercentTimeForScale = 0.5f;
    // This effect has no part enabled, so nothing ever ends and its callback is not called; code
    // that waits for it would wait in vain.
    auto& neither = GameObject::Create<RectTransform>("neither").AddComponent<HieuUngChuyenMan>();

    int neitherCompletions = 0;
    both.Show([this] { ++completions; });
    neither.Show([&] { ++neitherCompletions; });
    EXPECT_EQ(both.GetTransform().LocalScale(), engine::Vector3(0, 0, 0));
    // The overshoot is due after 0.5 x 0.4 s = 0.2 s.
    StepSeconds(0.2);
    // Overshoot 1.2 after q of the scale time.
    EXPECT_NEAR(both.GetTransform().LocalScale().x, 1.2f, 0.01f);
    StepSeconds(0.25);
    EXPECT_NEAR(both.GetTransform().LocalScale().x, 1.0f, 0.001f);
    // At 0.45 s only the 0.4 s scale has ended. The slide takes 1 s and adds the second call by
    // 1.05 s.
    EXPECT_EQ(completions, 1);
    StepSeconds(0.6);
    EXPECT_EQ(completions, 2);

    // The way out: overshoot after (1 - q) of the scale time, then the start scale.
    both.Hide([this] { ++completions; });
    StepSeconds(0.2);
    EXPECT_NEAR(both.GetTransform().LocalScale().y, 1.2f, 0.01f);
    StepSeconds(1.0);
    EXPECT_NEAR(both.GetTransform().LocalScale().y, 0.0f, 0.001f);
    // Two calls from Show and two more from Hide, one each for the slide and the scale.
    EXPECT_EQ(completions, 4);
    EXPECT_EQ(neitherCompletions, 0);
}

TEST_F(TransitionTest, SlidesRunOnRealTimeWhileTheTextFadeWaitsForGameTime) {
    auto& effect = MakeSlide(false, true);
    auto& label = effect.GetGameObject().CreateChild<RectTransform>("label");
    auto& text = label.AddComponent<engine::Text>();
    effect._txtColor = &text;

    engine::Time::SetTimeScale(0.0f);
    StepFrames(1);
    effect.Show([this] { ++completions; });
    StepSeconds(1.05);
    EXPECT_NEAR(Position(effect).y, 100.0f, 0.01f);
    EXPECT_FLOAT_EQ(ImageAlpha(effect), 1.0f);
    // The callback does not wait for the text, which is still fully transparent while game time
    // stands still.
    EXPECT_EQ(completions, 1);
    EXPECT_FLOAT_EQ(text.GetColor().a, 0.0f);

    engine::Time::SetTimeScale(1.0f);
    StepSeconds(0.5);
    // The text fade starts counting only now: half of its 1 s has passed, and the rest follows in
    // the next step.
    EXPECT_NEAR(text.GetColor().a, 0.5f, 0.05f);
    StepSeconds(0.55);
    EXPECT_FLOAT_EQ(text.GetColor().a, 1.0f);
}

}  // namespace kivo::test::effects
