/*
 * Drives small decorative components through simulated time and checks where they leave their
 * targets: wrapping clouds, a rocket that flies once, a scrolling texture and a button that
 * shrinks while pressed. A test builds the objects, assigns the component's public fields where it
 * has to, and then steps the engine, so the fields are in place before the first frame runs.
 * Positions in motion are compared with a tolerance, resting values closely.
 */
#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/screens/ButtonScaleEffect.h"
#include "game/screens/Cloud.h"
#include "game/screens/CloudAnimation.h"
#include "game/screens/FxBg.h"
#include "game/screens/RocketFly.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test::effects {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

class DecorationTest : public EngineTest {
  protected:
    // The static_cast relies on the object having been created with RectTransform as its
    // transform. The object owns the rect, so the reference is good only as long as the object
    // lives.
    static RectTransform& MakeRect(const char* name, Vector2 position) {
        auto& object = GameObject::Create<RectTransform>(name);
        auto& rect = static_cast<RectTransform&>(object.GetTransform());
        rect.SetAnchoredPosition(position);
        return rect;
    }
};

TEST_F(DecorationTest, CloudsWrapToTheLeftAtTheSameHeightEveryPass) {
    auto& high = MakeRect("high", {300, 50});
    auto& low = MakeRect("low", {-300, -200});
    auto& clouds = GameObject::Create("clouds").AddComponent<Kivo::Runtime::Cloud>();
    clouds.speed = 600.0f;
    clouds.clouds = {&high, &low};

    StepFrames(1);  // start-up
    StepSeconds(0.5);
    // 300 + 600 x 0.5 = 600; the tolerance of 15 allows for a frame or so of movement at 10 units
    // a frame.
    EXPECT_NEAR(high.AnchoredPosition().x, 600.0f, 15.0f);
    EXPECT_FLOAT_EQ(high.AnchoredPosition().y, 50.0f);
    // high arrives at 900 after 1 s and starts over from (-1800, 341).
    StepSeconds(0.52);
    EXPECT_LT(high.AnchoredPosition().x, -1700.0f);
    EXPECT_FLOAT_EQ(high.AnchoredPosition().y, 341.0f);
    // low has moved about 612 units from -300 and has not wrapped yet, so it still has its own
    // height.
    EXPECT_GT(low.AnchoredPosition().x, 0.0f);
    EXPECT_FLOAT_EQ(low.AnchoredPosition().y, -200.0f);
    // A full pass from the left edge: 2700 units at 600 a second.
    StepSeconds(4.5);
    EXPECT_LT(high.AnchoredPosition().x, -1700.0f);
    // low passed 900 about 2 s after the start, during this last step, and took the same wrap
    // height as high.
    EXPECT_FLOAT_EQ(low.AnchoredPosition().y, 341.0f);
}

TEST_F(DecorationTest, CloudAnimationRestartsFromItsStartAndRocketFliesOnce) {
    auto& cloud = MakeRect("cloud", {0, 10});
    auto& animation = GameObject::Create("anim").AddComponent<Kivo::Runtime::CloudAnimation>();
    animation.cloud = &cloud;
    animation.speed = 100.0f;
    animation.targetX = 100.0f;
    auto& rocket = MakeRect("rocket", {-500, 0});
    auto& fly = GameObject::Create("fly").AddComponent<Kivo::Runtime::RocketFly>();
    fly.rect = &rocket;
    fly.lastX = 500.0f;

    StepFrames(1);
    StepSeconds(1.5);
    // A pass of 100 units at 100 a second takes 1 s, so after 1.5 s the cloud is halfway through
    // its second pass, at its original height.
    EXPECT_NEAR(cloud.AnchoredPosition().x, 50.0f, 2.0f);
    EXPECT_FLOAT_EQ(cloud.AnchoredPosition().y, 10.0f);
    StepSeconds(3.5);  // 5 s: halfway, at an even pace
    EXPECT_NEAR(rocket.AnchoredPosition().x, 0.0f, 2.0f);
    StepSeconds(5.1);
    // 10.1 s have gone by, just past the 10 s flight. The next two seconds show that the rocket
    // stays at lastX and does not start over.
    EXPECT_FLOAT_EQ(rocket.AnchoredPosition().x, 500.0f);
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(rocket.AnchoredPosition().x, 500.0f);
}

TEST_F(DecorationTest, ScrollingTextureDriftsLeftWithGameTime) {
    auto& object = GameObject::Create<RectTransform>("bg");
    auto& image = object.AddComponent<engine::RawImage>();
    auto& fx = object.AddComponent<Kivo::Runtime::FxBg>();
    fx._rawScrollFx = &image;

    StepSeconds(1.0);
    EXPECT_NEAR(image.UvRect().x, -0.05f, 0.002f);
    EXPECT_FLOAT_EQ(image.UvRect().width, 1.0f);
    engine::Time::SetTimeScale(0.0f);
    StepFrames(1);
    // Sampled one frame after the time scale drops to zero, so a last bit of movement from that
    // change would not count as drift.
    const float frozen = image.UvRect().x;
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(image.UvRect().x, frozen);
}

TEST_F(DecorationTest, PressShrinksAndReleaseRestoresTheButton) {
    engine::Screen::SetSize(1080, 1920);
    engine::UiSystem ui(Engine());
    UiDriver driver(Engine());
    auto& canvas = GameObject::Create<RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    auto& button = canvas.CreateChild<RectTransform>("btn");
    button.AddComponent<engine::UiImage>();
    auto& effect = button.AddComponent<Kivo::Runtime::ButtonScaleEffect>();

    const Vector2 centre = UiDriver::CenterOf(button);
    driver.Down(centre);
    StepSeconds(0.1);
    // The shrink is gradual: under way after 0.1 s, and exactly at scaleDownFactor by 0.3 s.
    EXPECT_LT(button.GetTransform().LocalScale().x, 0.95f);
    StepSeconds(0.2);
    EXPECT_FLOAT_EQ(button.GetTransform().LocalScale().x, effect.scaleDownFactor);
    driver.Up(centre);
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(button.GetTransform().LocalScale().y, 1.0f);

    engine::LogCapture log;
    // No frame is stepped before the check, so the error has to come from adding the component to
    // an object created without a RectTransform.
    GameObject::Create("plain").AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "plain"));
}

}  // namespace kivo::test::effects
