/*
 * Feeds synthetic taps, drags, mouse moves and touches into a small canvas scene and checks which
 * objects receive pointer events, and in what order. Most tests build overlapping images, drive a
 * pointer over their common centre, then read a shared log of "event:name" entries or a click
 * counter. Both accumulate, so a test clears the log between phases or expects running totals. The
 * later an object draws, the earlier the ray finds it, and groups, masks and disabled components
 * change that answer. The last test skips the scene and reads the input state frame by frame.
 */
#include <stdexcept>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/platform/Debug.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::Button;
using engine::CanvasGroup;
using engine::EventSystem;
using engine::GameObject;
using engine::Vector2;
using kivo::test::UiTest;
using ::testing::ElementsAre;

// The canvas centre on a 1080 x 1920 screen.
constexpr Vector2 Centre{540, 960};

// Hits are ordered by canvas sorting order first, so creation order of canvases must not matter.
// Within one canvas a later sibling beats an earlier one together with that one's children, and a
// child beats its parent.
TEST_F(UiTest, RaycastReturnsTopMostFirstAcrossSiblingsAndCanvases) {
    auto& back = MakeImage(*canvas, "back", {0, 0}, {400, 400});
    auto& front = MakeImage(*canvas, "front", {0, 0}, {200, 200});
    auto& child = MakeImage(back, "childOfBack", {0, 0}, {100, 100});
    auto& overlay = MakeCanvas("Overlay", 5);
    auto& popup = MakeImage(overlay, "popup", {0, 0}, {50, 50});
    // Created after the overlay but sorted below it.
    auto& under = MakeCanvas("Under", -1);
    MakeImage(under, "floor", {0, 0}, {1000, 1000});

    auto names = [](Vector2 point) {
        std::vector<std::string> result;
        for (auto* graphic : EventSystem::RaycastAll(point)) {
            result.push_back(graphic->GetGameObject().GetName());
        }
        return result;
    };
    EXPECT_THAT(names(Centre), ElementsAre("popup", "front", "childOfBack", "back", "floor"));
    // At 150 units from the centre only wide images remain: back reaches 200 and floor 500, while
    // front stops at 100, childOfBack at 50 and popup at 25.
    EXPECT_THAT(names(Centre + Vector2{150, 0}), ElementsAre("back", "floor"));

    // Graphics that are not ray-cast targets, disabled or inactive are skipped.
    front.GetComponent<engine::UiImage>()->SetRaycastTarget(false);
    child.SetActive(false);
    popup.GetComponent<engine::UiImage>()->SetEnabled(false);
    EXPECT_THAT(names(Centre), ElementsAre("back", "floor"));
}

// The panel has no graphic of its own, so only cover can catch the pointer for it. Cover is larger
// than below and hides it completely while the group blocks rays.
TEST_F(UiTest, GroupWithoutTouchFlagLetsThePointerThrough) {
    auto& below = MakeImage(*canvas, "below", {0, 0}, {300, 300});
    Record(below);
    auto& panel = MakeRect(*canvas, "panel", {0, 0}, {1080, 1920});
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& cover = MakeImage(panel, "cover", {0, 0}, {600, 600});
    Record(cover);

    driver.Tap(Centre);
    EXPECT_THAT(*log,
                ElementsAre("enter:cover", "down:cover", "up:cover", "click:cover", "exit:cover"));

    log->clear();
    group.SetBlocksRaycasts(false);
    driver.Tap(Centre);
    EXPECT_THAT(*log,
                ElementsAre("enter:below", "down:below", "up:below", "click:below", "exit:below"));

    // The flag of a group further up counts too, through a group that allows touches.
    log->clear();
    group.SetBlocksRaycasts(true);
    cover.AddComponent<CanvasGroup>();
    // This group sits above both images, so below loses its events as well and the log stays
    // empty.
    canvas->AddComponent<CanvasGroup>().SetBlocksRaycasts(false);
    driver.Tap(Centre);
    EXPECT_TRUE(log->empty());
}

// Two counters tell the cases apart: an inert control must swallow the tap, so neither its own
// counter nor the one of the button underneath may move.
TEST_F(UiTest, GroupWithoutInteractiveFlagMakesControlsInertButStillCoversWhatIsBelow) {
    auto& below = MakeImage(*canvas, "below", {0, 0}, {300, 300});
    int belowClicks = 0;
    below.AddComponent<Button>().onClick.AddListener([&] { ++belowClicks; });
    auto& panel = MakeRect(*canvas, "panel", {0, 0}, {1080, 1920});
    auto& group = panel.AddComponent<CanvasGroup>();
    auto& play = MakeImage(panel, "play", {0, 0}, {200, 200});
    auto& button = play.AddComponent<Button>();
    int clicks = 0;
    button.onClick.AddListener([&] { ++clicks; });

    group.SetInteractable(false);
    driver.Tap(Centre);
    EXPECT_EQ(clicks, 0);
    // A count here would mean the ray had skipped the inert group, which is what the touch flag
    // does and this flag must not.
    EXPECT_EQ(belowClicks, 0);

    group.SetInteractable(true);
    driver.Tap(Centre);
    EXPECT_EQ(clicks, 1);

    // The button's own flag, and the enabled flag of the click component, gate it the same way.
    button.SetInteractable(false);
    driver.Tap(Centre);
    // Restored before the component is disabled, so the second tap tests the enabled flag alone.
    button.SetInteractable(true);
    button.SetEnabled(false);
    driver.Tap(Centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(belowClicks, 0);
    button.SetEnabled(true);
    driver.Tap(Centre);
    // One click from the first active tap and one from this last tap; the two gated taps in
    // between added nothing.
    EXPECT_EQ(clicks, 2);
}

// What the game does with a dragged icon: pointer delta divided by the canvas scale factor.
class DraggedIcon : public engine::Component, public engine::IDragHandler {
  public:
    // Pointer deltas are in screen pixels and anchored positions in canvas units. At a scale of
    // 0.5, a delta of 90 pixels must move the icon by 180 units. The object needs a RectTransform,
    // or the reference cast throws, and it must sit under a canvas because the root canvas is
    // dereferenced.
    void OnDrag(engine::PointerEventData& data) override {
        auto& rect = dynamic_cast<engine::RectTransform&>(GetTransform());
        const float scale = rect.RootCanvas()->ScaleFactor();
        rect.SetAnchoredPosition(rect.AnchoredPosition() + data.delta / scale);
    }
};

TEST_F(UiTest, DragDeltasMoveTheIconByPointerPixelsOverTheCanvasScale) {
    struct Case {
        int width;
        int height;
    };
    for (const Case screen : {Case{540, 960}, Case{1080, 1920}, Case{1440, 3120}}) {
        engine::Screen::SetSize(screen.width, screen.height);
        // Worked out from the width instead of asking the canvas, so a wrong canvas factor shows
        // up as a wrong distance. The widths give 0.5, 1 and 1.333, and the 90-pixel move becomes
        // 180, 90 and 67.5 units.
        const float scale = static_cast<float>(screen.width) / 1080.0f;
        auto& icon = MakeImage(*canvas, "icon", {0, 0}, {100, 100});
        icon.AddComponent<DraggedIcon>();
        const Vector2 start = kivo::test::UiDriver::CenterOf(icon);
        const Vector2 move{90, -60};  // screen pixels
        // Steps of about 4 px: the first stays under the threshold, so nothing may be lost.
        driver.Drag(start, start + move, 30);
        SCOPED_TRACE(std::to_string(screen.width));
        // The whole pointer movement arrives, the drag threshold included.
        EXPECT_NEAR(Rt(icon).AnchoredPosition().x, move.x / scale, 1e-3f);
        EXPECT_NEAR(Rt(icon).AnchoredPosition().y, move.y / scale, 1e-3f);
        // So the icon stays under the finger.
        EXPECT_NEAR(kivo::test::UiDriver::CenterOf(icon).x, start.x + move.x, 1e-2f);
        // Removed before the next size, so each round drags a fresh icon that starts at the canvas
        // centre.
        GameObject::DestroyImmediate(icon);
    }
}

// Three gestures on one target cover the release rules. The log fixes the order too: on a release
// over the pressed object, up comes before click and click before the end of the drag.
TEST_F(UiTest, ClickNeedsReleaseOverThePressedObjectAndDragStartsPastTheThreshold) {
    auto& target = MakeImage(*canvas, "target", {0, 0}, {200, 200});
    auto& recorder = Record(target);
    auto& elsewhere = MakeImage(*canvas, "elsewhere", {0, 400}, {200, 200});
    (void)elsewhere;

    // Below the 5-pixel threshold: a tap with a wobble still clicks and never drags.
    driver.Down(Centre);
    // The offset is about 3.6 pixels long, which is under the threshold.
    driver.Move(Centre + Vector2{3, 2});
    driver.Up(Centre + Vector2{3, 2});
    EXPECT_THAT(*log, ElementsAre("enter:target", "down:target", "up:target", "click:target",
                                  "exit:target"));

    // Dragged within the object and released over it: drag events, then a click.
    log->clear();
    driver.Drag(Centre, Centre + Vector2{40, 0}, 2);
    EXPECT_THAT(
        *log, ElementsAre("enter:target", "down:target", "begin:target", "drag:target",
                          "drag:target", "up:target", "click:target", "end:target", "exit:target"));
    // Two steps of 20 pixels add up to 40, so the step that crosses the threshold also reaches the
    // handler with its full delta.
    EXPECT_EQ(recorder.dragTotal, (Vector2{40, 0}));

    // Released over another object: up goes to the pressed one, no click.
    log->clear();
    // A single 400-pixel step leaves the target, whose half height is 100, before the drag begins.
    // That is why exit precedes begin and no second exit follows. The other object has no
    // recorder, so its own events do not appear.
    driver.Drag(Centre, Centre + Vector2{0, 400}, 1);
    EXPECT_THAT(*log, ElementsAre("enter:target", "down:target", "exit:target", "begin:target",
                                  "drag:target", "up:target", "end:target"));
}

// The button lies inside the list and both could claim the press. Once the pointer has travelled
// far enough the list takes the gesture, and the release over the same button must not count as a
// click.
TEST_F(UiTest, DragTakenByAListAroundAButtonCancelsItsClick) {
    auto& view = MakeImage(*canvas, "view", {0, 0}, {600, 600});
    view.AddComponent<engine::RectMask>();
    auto& list = view.AddComponent<engine::ScrollRect>();
    auto& content = MakeRect(view, "content", {0, 0}, {600, 1200});
    // Hung from the top edge, the 1200-unit content starts level with the top of the 600-unit view
    // and has 600 units left to scroll. Dragging up by 100 therefore moves it by exactly 100.
    Rt(content).SetAnchors({0.5f, 1}, {0.5f, 1});
    Rt(content).SetPivot({0.5f, 1});
    list.SetContent(&Rt(content));
    auto& item = MakeImage(content, "item", {0, 400}, {500, 200});
    int clicks = 0;
    item.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });

    const Vector2 at = kivo::test::UiDriver::CenterOf(item);
    driver.Drag(at, at + Vector2{0, 100}, 4);
    EXPECT_EQ(clicks, 0);
    EXPECT_NEAR(Rt(content).AnchoredPosition().y, 100, 1e-3f);

    // The centre is read again because the item moved up with the content. A plain tap afterwards
    // shows that the cancelled click left no lasting effect.
    driver.Tap(kivo::test::UiDriver::CenterOf(item));
    EXPECT_EQ(clicks, 1);
}

// Entering a child does not leave its parent, so moving from outer to inner logs only one event.
// Leaving both at once reports the child first, then the parent, and only then the new object.
TEST_F(UiTest, EnterAndExitFollowTheMouseAcrossNestedObjects) {
    auto& outer = MakeImage(*canvas, "outer", {0, 0}, {400, 400});
    Record(outer);
    auto& inner = MakeImage(outer, "inner", {0, 0}, {100, 100});
    Record(inner);
    auto& side = MakeImage(*canvas, "side", {400, 0}, {100, 100});
    Record(side);
    // Set before the first move: hovering without a press is what this test needs, and a mouse
    // provides it.
    driver.SetUseMouse(true);

    driver.Move(Centre + Vector2{150, 0});  // outer only
    driver.Move(Centre);                    // inner, still inside outer
    driver.Move(Centre + Vector2{400, 0});  // side
    driver.Move({5, 5});                    // nothing
    EXPECT_THAT(*log, ElementsAre("enter:outer", "enter:inner", "exit:inner", "exit:outer",
                                  "enter:side", "exit:side"));
}

TEST_F(UiTest, MaskedContentCannotBeHitOutsideItsViewport) {
    auto& view = MakeImage(*canvas, "view", {0, 0}, {200, 200});
    // With the view itself out of the ray cast, the row is the only graphic that can answer.
    view.GetComponent<engine::UiImage>()->SetRaycastTarget(false);
    view.AddComponent<engine::RectMask>();
    auto& row = MakeImage(view, "row", {0, 0}, {200, 600});
    EXPECT_EQ(EventSystem::RaycastTop(Centre), &row);
    // The row reaches 300 units above the centre, so its own rectangle contains this point; the
    // mask ends at 100 and must rule it out.
    EXPECT_EQ(EventSystem::RaycastTop(Centre + Vector2{0, 250}), nullptr);
}

// A click handler that fails every time, used to check that the exception stops at the event
// system.
class Throwing : public engine::Component, public engine::IPointerClickHandler {
  public:
    void OnPointerClick(engine::PointerEventData&) override {
        throw std::runtime_error("broken handler");
    }
};

TEST_F(UiTest, FailingHandlerIsLoggedAndOthersStillRun) {
    engine::LogCapture capture;
    auto& target = MakeImage(*canvas, "target", {0, 0}, {200, 200});
    // Added before the button on the same object, so the button's handler has to run despite the
    // failure of its neighbour.
    target.AddComponent<Throwing>();
    int clicks = 0;
    target.AddComponent<Button>().onClick.AddListener([&] { ++clicks; });
    driver.Tap(Centre);
    EXPECT_EQ(clicks, 1);
    EXPECT_TRUE(capture.Contains("broken handler"));
}

// Fed touches take effect when a frame is stepped. The down edge lasts for that one frame, while
// the held state stays until the touch ends.
TEST_F(UiTest, TouchAlsoDrivesMouseButtonZeroForOneFrame) {
    engine::Input::FeedTouch(0, engine::TouchPhase::Began, {10, 20});
    StepFrames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    EXPECT_EQ(engine::Input::TouchCount(), 1);
    EXPECT_EQ(engine::Input::MousePosition(), (Vector2{10, 20}));
    StepFrames(1);
    EXPECT_FALSE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButton(0));
    // Down and up between two frames: both edges show in the same frame.
    engine::Input::FeedTouch(0, engine::TouchPhase::Ended, {10, 20});
    // The Ended before this closes the touch held since the first frame, so this is a new press
    // within the same frame.
    engine::Input::FeedTouch(0, engine::TouchPhase::Began, {30, 20});
    engine::Input::FeedTouch(0, engine::TouchPhase::Ended, {30, 20});
    StepFrames(1);
    EXPECT_TRUE(engine::Input::GetMouseButtonDown(0));
    EXPECT_TRUE(engine::Input::GetMouseButtonUp(0));
    EXPECT_FALSE(engine::Input::GetMouseButton(0));
}

}  // namespace
