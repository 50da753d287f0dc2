/*
 * Shows messages through the application's toast call and checks what a user would see, finding
 * the toast by object path. The fixture installs the overlay for each test, and frames stepped
 * with a controlled clock move the queue on. The remaining tests cover drawing order, touch
 * handling and legibility over a range of screen sizes.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToastOverlay.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::Application;
using engine::GameObject;
using engine::ToastOverlay;
using kivo::test::UiTest;

// The last name holds the text and its parent is the plate behind it; other tests look up the
// shorter prefixes of this path.
constexpr const char* LabelPath = "Toast/_panelToast/_txtToast";

class ToastOverlayTest : public UiTest {
  protected:
    ToastOverlayTest() {
        // This state belongs to the application and not to the fixture, so it is cleared before
        // the overlay is installed and again on teardown. Otherwise one test could affect the
        // next.
        Application::ClearRemembered();
        overlay = &ToastOverlay::Install();
    }
    ~ToastOverlayTest() override { Application::ClearRemembered(); }

    // The message on screen as a script finds it: by name, and only while it shows.
    [[nodiscard]] static std::string OnScreen() {
        // A null result means that no message is showing and becomes a marker string, so tests can
        // compare it like any text.
        GameObject* label = GameObject::FindByPath(LabelPath);
        return label ? label->GetComponent<engine::Text>()->GetText() : std::string("<none>");
    }

    // The installed overlay, held here without ownership.
    ToastOverlay* overlay = nullptr;
};

// Game time is stopped, so a display time that followed it would never run out. Each frame
// advances the clock by a quarter of a second.
TEST_F(ToastOverlayTest, MessagesShowOneAfterAnotherForSecondsOfRealTimeWhileGameTimeStands) {
    engine::Time::SetTimeScale(0.0f);
    Clock().SetStep(0.25);
    EXPECT_EQ(OnScreen(), "<none>");
    Application::ShowToast("First message");
    Application::ShowToast("Second message");
    StepFrames(1);
    EXPECT_EQ(OnScreen(), "First message");
    EXPECT_EQ(overlay->QueuedCount(), 1u);

    // Half a second short of the limit the first message must remain; the next 0.75 takes it a
    // quarter of a second past, and the second follows.
    StepSeconds(ToastOverlay::DisplaySeconds - 0.5);
    EXPECT_EQ(OnScreen(), "First message");
    StepSeconds(0.75);
    EXPECT_EQ(OnScreen(), "Second message");
    StepSeconds(ToastOverlay::DisplaySeconds);
    EXPECT_EQ(OnScreen(), "<none>");
    EXPECT_FALSE(overlay->IsShowing());
    // The time scale is global, so it is put back for later tests. The checks above do not abort
    // on failure, so this line is still reached.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(ToastOverlayTest, AMessageShownBeforeALongStallIsStillThereAfterIt) {
    Application::ShowToast("Saved");
    StepFrames(1);
    // Ten minutes pass between two frames. Charging that gap to the message would remove it before
    // anybody had seen it for its full time.
    Clock().Advance(600.0);
    StepFrames(1);
    EXPECT_EQ(OnScreen(), "Saved");
}

TEST_F(ToastOverlayTest, InstallIsOnceAndTheToastDrawsOverEveryOtherCanvas) {
    // Created after the overlay and with a high sorting order, so neither creation order nor a
    // modest order value would keep the toast on top.
    MakeCanvas("Dialogs", 20000);
    EXPECT_EQ(&ToastOverlay::Install(), overlay);
    Application::ShowToast("On top");
    StepFrames(1);
    const auto canvases = engine::Canvas::RootCanvasesInOrder();
    // Stops the test here, since taking the last element of an empty list is undefined.
    ASSERT_FALSE(canvases.empty());
    EXPECT_EQ(&canvases.back()->GetGameObject(), GameObject::FindByPath("Toast"));
    EXPECT_TRUE(GameObject::FindByPath("Toast")->IsKeptAcrossScenes());
    // The plate lets touches through to the screen below it.
    EXPECT_FALSE(GameObject::FindByPath("Toast/_panelToast")
                     ->GetComponent<engine::UiImage>()
                     ->RaycastTarget());
}

struct ScreenCase {
    int width;
    int height;
};

// Inherits the fixture's setup, so every screen size gets its own installed overlay.
class ToastOverlayScreenTest : public ToastOverlayTest,
                               public ::testing::WithParamInterface<ScreenCase> {};

TEST_P(ToastOverlayScreenTest, ThePlateLiesOnScreenWithTextLargeEnoughToRead) {
    // Set before the message is shown, so the plate is laid out for this size.
    engine::Screen::SetSize(GetParam().width, GetParam().height);
    Application::ShowToast("Beat not saved: the storage is full.");
    StepFrames(1);
    GameObject* plate = GameObject::FindByPath("Toast/_panelToast");
    ASSERT_NE(plate, nullptr);
    const engine::Rect rect =
        static_cast<engine::RectTransform&>(plate->GetTransform()).ScreenRect();
    EXPECT_GE(rect.x, 0.0f);
    EXPECT_GE(rect.y, 0.0f);
    EXPECT_LE(rect.x + rect.width, static_cast<float>(GetParam().width));
    EXPECT_LE(rect.y + rect.height, static_cast<float>(GetParam().height));
    // Font size is in canvas units, so the scale decides what is legible: at a factor of 0.5 the
    // font needs at least 28 units to reach 14 pixels.
    const float pixels =
        GameObject::FindByPath(LabelPath)->GetComponent<engine::Text>()->FontSize() *
        GameObject::FindByPath("Toast")->GetComponent<engine::Canvas>()->ScaleFactor();
    EXPECT_GE(pixels, 14.0f);
}

// Portrait, tall, landscape and very small screens, as plate position and text size depend on both
// dimensions.
INSTANTIATE_TEST_SUITE_P(Screens, ToastOverlayScreenTest,
                         ::testing::Values(ScreenCase{1080, 1920}, ScreenCase{540, 960},
                                           ScreenCase{1080, 2400}, ScreenCase{1440, 2560},
                                           ScreenCase{1920, 1080}, ScreenCase{320, 480}));

}  // namespace
