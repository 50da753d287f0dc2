/*
 * Checks the UI tweens by starting them on objects of the shared scene, stepping the engine's
 * clock and reading the properties back. It covers the end value of each kind of tween, the bounds
 * and the return of a shake, and a target destroyed halfway.
 */
#include <gtest/gtest.h>

#include "engine/tween/Tween.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiTweens.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::Vector2;
using kivo::test::UiTest;

TEST_F(UiTest, UiTweensReachTheirEndValuesOnTheRightProperty) {
    auto& object = MakeImage(*canvas, "panel", {0, 0}, {100, 100});
    auto& rect = Rt(object);
    auto& group = object.AddComponent<engine::CanvasGroup>();
    auto& image = *object.GetComponent<engine::UiImage>();
    auto& label = MakeRect(object, "label", {0, 0}, {100, 100}).AddComponent<engine::Text>();
    group.SetAlpha(0.0f);
    image.SetFillAmount(0.0f);

    engine::DOAnchorPos(rect, {30, 40}, 0.5f);
    // Moves x alone, so the label's y must still be 0 at the end.
    engine::DOAnchorPosX(Rt(label.GetGameObject()), 70, 0.5f);
    engine::DOSizeDelta(rect, {200, 50}, 0.5f);
    engine::DOFade(group, 1.0f, 0.5f);
    engine::DOFade(label, 0.25f, 0.5f);
    engine::DOFillAmount(image, 0.75f, 0.5f);
    engine::DOColor(image, engine::Color::Red(), 0.5f);
    engine::DOScale(rect, 2.0f, 0.5f);
    // Half of the 0.5 s duration, so the alpha must lie strictly between its two ends. The next
    // step brings the total to 0.55 s, past the end.
    StepSeconds(0.25);
    EXPECT_GT(group.Alpha(), 0.0f);
    EXPECT_LT(group.Alpha(), 1.0f);
    StepSeconds(0.3);

    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{30, 40}));
    EXPECT_EQ(Rt(label.GetGameObject()).AnchoredPosition(), (Vector2{70, 0}));
    EXPECT_EQ(rect.SizeDelta(), (Vector2{200, 50}));
    EXPECT_FLOAT_EQ(group.Alpha(), 1.0f);
    EXPECT_EQ(label.GetColor(), engine::Color::Black().WithAlpha(0.25f));  // rgb kept
    EXPECT_FLOAT_EQ(image.FillAmount(), 0.75f);
    EXPECT_EQ(image.GetColor(), engine::Color::Red());
    EXPECT_EQ(rect.LocalScale(), (engine::Vector3{2, 2, 2}));
}

TEST_F(UiTest, ShakeMovesTheAnchoredPositionAndPutsItBack) {
    auto& rect = Rt(MakeRect(*canvas, "_btnRecord", {10, 20}, {100, 100}));
    engine::DOShakeAnchorPos(rect, 0.5f, 30.0f);
    float farthest = 0.0f;
    // At 60 frames a second, 40 frames last about 0.67 s, which covers the 0.5 s shake and some
    // frames after it.
    for (int frame = 0; frame < 40; ++frame) {
        StepFrames(1);
        const Vector2 offset = rect.AnchoredPosition() - Vector2{10, 20};
        farthest = std::max(farthest, offset.Magnitude());
        // The strength bounds each axis, not the length: (30, 30) is allowed though it is about 42
        // long. The small margin absorbs float rounding.
        EXPECT_LE(std::abs(offset.x), 30.0f + 1e-3f);
        EXPECT_LE(std::abs(offset.y), 30.0f + 1e-3f);
    }
    EXPECT_GT(farthest, 1.0f);
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{10, 20}));
}

TEST_F(UiTest, TweenOfADestroyedRectEndsQuietly) {
    auto& object = MakeRect(*canvas, "gone", {0, 0}, {100, 100});
    engine::DOAnchorPos(Rt(object), {300, 0}, 1.0f);
    StepFrames(2);
    engine::GameObject::Destroy(object);
    // Runs beyond the 1 s the tween had been given, with its target gone since the second frame.
    StepSeconds(1.2);
    EXPECT_EQ(engine::Tween::ActiveCount(), 0u);
}

}  // namespace
