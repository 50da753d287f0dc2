/*
 * Checks how a button turns a tap into a click: the press animation runs, then the return to rest,
 * and the click fires when both are over. Each test fills the button's per-kind status and info
 * arrays, runs one frame so that the button records its rest values, and then taps and steps time.
 * Settings and the starting transform therefore have to be in place before Begin. The fixture's
 * counters collect clicks, downs and ups from the buttons a test makes, so a test with several
 * buttons zeroes them in between.
 */
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/runtime/KivoButton.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test::panels {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector3;
using Kivo::Runtime::KivoButton;
using Kivo::Runtime::TweenInfo;
using Kivo::Runtime::TypeAnimation;

// The status and info arrays are indexed by animation kind, and a scoped enum does not convert to
// an index by itself. The same index must be used in both arrays, since one switches on what the
// other describes.
std::size_t Kind(TypeAnimation kind) {
    return static_cast<std::size_t>(kind);
}

class KivoButtonTest : public EngineTest {
  protected:
    KivoButtonTest() : _ui(Engine()), driver(Engine()) {
        engine::Screen::SetSize(1080, 1920);
        auto& canvas = GameObject::Create<RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        _canvas = &canvas;
    }

    // A 200 x 200 button at the canvas centre, resting at local (0, 0), scale (1, 1, 1).
    KivoButton& MakeButton(bool withImage = true) {
        // The name is part of the contract: Tap finds the button by the path "Canvas/btn", so two
        // live buttons would make that path ambiguous.
        auto& object = _canvas->CreateChild<RectTransform>("btn");
        static_cast<RectTransform&>(object.GetTransform()).SetSizeDelta({200, 200});
        if (withImage) {
            object.AddComponent<engine::UiImage>().SetColor(engine::Color::White());
        } else {
            // Something must take the pointer; a child image does, and is not the target.
            auto& face = object.CreateChild<RectTransform>("face");
            static_cast<RectTransform&>(face.GetTransform()).SetSizeDelta({200, 200});
            face.AddComponent<engine::UiImage>();
        }
        auto& button = object.AddComponent<KivoButton>();
        // The listeners write into the fixture, so the counts survive the button and can be read
        // after it is destroyed.
        button.onClick.AddListener([this] { ++clicks; });
        button.onDown.AddListener([this] { ++downs; });
        button.onUp.AddListener([this] { ++ups; });
        return button;
    }

    // Starts the button (its rest values are recorded then).
    void Begin() { StepFrames(1); }
    // A full press and release. Down and up are reported at once, while the click waits for the
    // animation.
    void Tap() { driver.Tap("Canvas/btn"); }

    engine::UiSystem _ui;
    UiDriver driver;
    GameObject* _canvas = nullptr;
    int clicks = 0;
    int downs = 0;
    int ups = 0;
};

// A duration covers the way there and back, so each leg gets half, and a start delay is added to
// both legs. The slowest kind sets the pace: Move needs 0.1 + 0.4 / 2 = 0.3 s each way, so the
// click is due at about 0.6 s although Scale needs far less.
TEST_F(KivoButtonTest, ClickFiresOnlyAfterTheLongestPressAndReturnLegs) {
    auto& button = MakeButton();
    // An uneven z shows that the return goes to the recorded scale and not simply to 1.
    button.GetTransform().SetLocalScale({1, 1, 2});
    // Move leg: 0.1 s delay + 0.2 s; Scale leg: 0.1 s. Press 0.3 s, return 0.3 s.
    button.animatedButtonStatus[Kind(TypeAnimation::Move)] = true;
    button.animatedButtonInfo[Kind(TypeAnimation::Move)] =
        TweenInfo{.duration = 0.4f, .startDelay = 0.1f, .endValueV2 = {30, 40}};
    button.animatedButtonStatus[Kind(TypeAnimation::Scale)] = true;
    button.animatedButtonInfo[Kind(TypeAnimation::Scale)] =
        TweenInfo{.duration = 0.2f, .endValueV2 = {0.5f, 0.6f}};
    Begin();

    Tap();
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(downs, 1);
    EXPECT_EQ(ups, 1);
    // At 0.25 s the scale leg is long over and holds its end value, while the move leg runs until
    // 0.3 s.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(button.GetTransform().LocalScale().x, 0.5f);
    // The scale end value is a 2-vector: z goes to 0.
    EXPECT_FLOAT_EQ(button.GetTransform().LocalScale().z, 0.0f);
    EXPECT_LT(button.GetTransform().LocalPosition().y, 40.0f);
    StepSeconds(0.05);
    EXPECT_NEAR(button.GetTransform().LocalPosition().x, 30.0f, 0.5f);
    EXPECT_NEAR(button.GetTransform().LocalPosition().y, 40.0f, 0.5f);

    StepSeconds(0.22);  // ~0.52 s after the tap: returning, not yet at rest
    EXPECT_EQ(clicks, 0);
    // About 0.62 s after the tap, just past the 0.6 s both legs take. The rest values must be met
    // exactly, not nearly.
    StepSeconds(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(button.GetTransform().LocalPosition(), Vector3(0, 0, 0));
    EXPECT_EQ(button.GetTransform().LocalScale(), Vector3(1, 1, 2));
}

// Being non-interactable stops the click and the animation, but not the pointer events or the
// pressing state, which still follow down and up.
TEST_F(KivoButtonTest, NonInteractableButtonReportsThePointerButIgnoresTaps) {
    auto& button = MakeButton();
    button.interactable = false;
    button.animatedButtonStatus[Kind(TypeAnimation::Scale)] = true;
    button.animatedButtonInfo[Kind(TypeAnimation::Scale)] =
        TweenInfo{.duration = 0.2f, .endValueV2 = {0.5f, 0.5f}};
    Begin();

    const auto centre = UiDriver::CenterOf("Canvas/btn");
    driver.Down(centre);
    EXPECT_TRUE(button.IsPressing());
    EXPECT_EQ(downs, 1);
    driver.Up(centre);
    EXPECT_FALSE(button.IsPressing());
    EXPECT_EQ(ups, 1);
    // More than twice the 0.2 s the animation would take, so a late click would have shown by now.
    StepSeconds(0.5);
    EXPECT_EQ(clicks, 0);
    EXPECT_EQ(button.GetTransform().LocalScale(), Vector3(1, 1, 1));
}

// With a duration of 0.6 s the press leg lasts 0.3 s, so the second tap at 0.1 s falls inside it.
// It is dropped by default and adds a click of its own with multipleClick.
TEST_F(KivoButtonTest, SecondTapDuringThePressCountsOnlyWithMultipleClick) {
    struct Case {
        bool multipleClick;
        int expectedClicks;
    };
    for (const Case& c : {Case{false, 1}, Case{true, 2}}) {
        SCOPED_TRACE(c.multipleClick ? "multipleClick" : "single");
        auto& button = MakeButton();
        button.multipleClick = c.multipleClick;
        button.animatedButtonStatus[Kind(TypeAnimation::Rotate)] = true;
        button.animatedButtonInfo[Kind(TypeAnimation::Rotate)] =
            TweenInfo{.duration = 0.6f, .endValueV3 = {0, 0, 30}};
        Begin();
        // The counter belongs to the fixture and still holds the clicks of the previous case.
        clicks = 0;

        Tap();
        StepSeconds(0.1);
        Tap();
        StepSeconds(1.0);
        EXPECT_EQ(clicks, c.expectedClicks);
        EXPECT_NEAR(button.GetTransform().LocalEulerAngles().z, 0.0f, 0.01f);

        // At rest again, a new tap is taken.
        Tap();
        StepSeconds(1.0);
        EXPECT_EQ(clicks, c.expectedClicks + 1);
        // Removed at once, with no frame in between, so that the next case's taps reach its own
        // button.
        engine::Object::DestroyImmediate(button.GetGameObject());
    }
}

TEST_F(KivoButtonTest, ColourLegNeedsAnImageButTheClickComesEitherWay) {
    {
        // The image sits on a child here, so the colour animation has no target on the button's
        // own object and its legs are empty.
        auto& button = MakeButton(false);
        button.animatedButtonStatus[Kind(TypeAnimation::Color)] = true;
        button.animatedButtonInfo[Kind(TypeAnimation::Color)] =
            TweenInfo{.duration = 0.4f, .endValueC = engine::Color::Red()};
        Begin();
        Tap();
        StepFrames(3);  // two empty sequences, one after the other
        EXPECT_EQ(clicks, 1);
        engine::Object::DestroyImmediate(button.GetGameObject());
    }
    auto& button = MakeButton(true);
    auto& image = *button.GetComponent<engine::UiImage>();
    image.SetColor(engine::Color::Gray());
    button.animatedButtonStatus[Kind(TypeAnimation::Color)] = true;
    // Each leg waits 0.1 s first: the colour holds red from 0.3 s to 0.4 s.
    button.animatedButtonInfo[Kind(TypeAnimation::Color)] =
        TweenInfo{.duration = 0.4f, .startDelay = 0.1f, .endValueC = engine::Color::Red()};
    // The grey set above must be in place by now, because this frame records it as the colour to
    // return to.
    Begin();
    clicks = 0;
    Tap();
    StepSeconds(0.35);
    EXPECT_EQ(image.GetColor(), engine::Color::Red());
    // At 0.55 s the colour is still on its way back, since the second leg runs from 0.4 s to 0.6
    // s. The click follows by 0.65 s.
    StepSeconds(0.2);
    EXPECT_EQ(clicks, 0);
    StepSeconds(0.1);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(image.GetColor(), engine::Color::Gray());
}

TEST_F(KivoButtonTest, IdleLoopPausesForThePressAndResumesAfterTheClick) {
    auto& button = MakeButton();
    button.loopButtonStatus[Kind(TypeAnimation::Move)] = true;
    button.loopButtonInfo[Kind(TypeAnimation::Move)] = TweenInfo{.ease = engine::Ease::Linear,
                                                                 .loopType = engine::LoopType::Yoyo,
                                                                 .duration = 2.0f,
                                                                 .endValueV2 = {0, 100}};
    button.animatedButtonStatus[Kind(TypeAnimation::Scale)] = true;
    button.animatedButtonInfo[Kind(TypeAnimation::Scale)] =
        TweenInfo{.duration = 0.4f, .endValueV2 = {0.8f, 0.8f}};
    Begin();
    // The upward leg takes half of the 2 s duration, so a linear climb to 100 is at about 30 after
    // 0.3 s.
    StepSeconds(0.3);
    EXPECT_GT(button.GetTransform().LocalPosition().y, 10.0f);

    Tap();
    // The height is read after the tap, since the loop stops there. Press and return take 0.2 s
    // each, so 0.3 s later it must not have moved.
    const float heldAt = button.GetTransform().LocalPosition().y;
    StepSeconds(0.3);
    EXPECT_FLOAT_EQ(button.GetTransform().LocalPosition().y, heldAt);
    StepSeconds(0.15);
    EXPECT_EQ(clicks, 1);
    StepSeconds(0.2);
    EXPECT_GT(button.GetTransform().LocalPosition().y, heldAt + 5.0f);

    // The legs repeat with the loop kind: a yoyo comes back down after its first 1 s leg.
    StepSeconds(1.0);
    // If the loop carries on from where it stopped, it has run for about 1.55 s and is near 45 on
    // the way down. One that stayed at the top would read 100.
    EXPECT_LT(button.GetTransform().LocalPosition().y, 90.0f);
}

TEST_F(KivoButtonTest, ButtonDestroyedMidPressNeverClicks) {
    auto& button = MakeButton();
    button.animatedButtonStatus[Kind(TypeAnimation::Move)] = true;
    button.animatedButtonInfo[Kind(TypeAnimation::Move)] =
        TweenInfo{.duration = 0.4f, .endValueV2 = {10, 0}};
    Begin();
    Tap();
    // Takes effect during the frames that follow, while the press is running. The click due at 0.4
    // s must die with the button.
    engine::Object::Destroy(button.GetGameObject());
    StepSeconds(1.0);
    EXPECT_EQ(clicks, 0);
}

// The refusal comes as an exception from AddComponent, and the count shows that the rejected
// component is not left on the object.
TEST_F(KivoButtonTest, SecondKivoButtonOnOneObjectIsRefused) {
    auto& button = MakeButton();
    EXPECT_THROW(button.GetGameObject().AddComponent<KivoButton>(), std::logic_error);
    EXPECT_EQ(button.GetGameObject().GetComponents<KivoButton>().size(), 1u);
}

}  // namespace kivo::test::panels
