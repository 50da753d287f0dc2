/*
 * Drives the mode and home screens: choosing a mode, choosing a theme, the pulsing theme buttons,
 * the tap guard, unlocked pictures, the rating prompt and the drifting background. Most tests run
 * a table of cases on the same screens, so each case first hides the panels and clears what the
 * previous one recorded. The chosen mode is shared state that the home screen reads when it is
 * shown, and it has to be set before Show(). Results are read from logged events, saved
 * preferences and the objects themselves.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/UiImage.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/UserData.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelMode.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/game/screens/ScreensTestKit.h"

using engine::GameObject;
using Kivo::Runtime::KivoPanel;
using services::AnalyticsEvent;
using services::AnalyticsService;

namespace {

class HomeAndModeTest : public kivo::test::ScreensTest {
  protected:
    // Events are cleared before the manager exists, so a test does not start with those of an
    // earlier one.
    HomeAndModeTest() {
        AnalyticsService::Instance().ClearEvents();
        GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
        StepSeconds(0.3);  // the mode screen's fade-in
    }
    // Undoes the global state a test may leave. The prompt hook has to go because it holds a
    // reference to a test's local counter. Events are cleared last, so those logged during the
    // base teardown are dropped too.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        HomePanel::OpenRatingPrompt = nullptr;
        ScreensTest::TearDown();
        AnalyticsService::Instance().ClearEvents();
    }
    static HomePanel& Home() { return KivoPanel::GetPanel<HomePanel>(); }
    // The mode is set first because Show() picks the buttons to pulse from it. Hiding everything
    // beforehand makes this a fresh show even if the home screen was already up.
    void ShowHome(ModePlay mode) {
        UserData::ModeCurrentPlay = mode;
        KivoPanel::HideAll();
        Home().Show();
    }
    // Scales of the mode's theme buttons, by index.
    static std::vector<float> Scales(const std::vector<engine::Ref<engine::Button>>& list) {
        std::vector<float> scales;
        for (const auto& button : list) {
            scales.push_back(button->GetGameObject().GetTransform().LocalScale().x);
        }
        return scales;
    }
    // Asks for the state in the whole hierarchy, so an object under an inactive parent counts as
    // hidden. A path that finds nothing also gives false.
    static bool Active(const std::string& path) {
        GameObject* object = GameObject::FindByPath(path, true);
        return object && object->ActiveInHierarchy();
    }
};

TEST_F(HomeAndModeTest, ModeButtonsSetTheModeAndOpenItsHomeScreen) {
    struct Case {
        const char* button;
        ModePlay mode;
        const char* logged;
        const char* shownSet;
        const char* hiddenSet;
    };
    const Case cases[] = {
        {"_btnDjMode", ModePlay::Dj, "Mode_dj", "_gbOfDjMode", "_gbOfNormalMode"},
        {"_btnNormalMode", ModePlay::Normal, "Mode_normal", "_gbOfNormalMode", "_gbOfDjMode"},
    };
    for (const Case& c : cases) {
        KivoPanel::HideAll();
        KivoPanel::GetPanel<PanelMode>().Show();
        StepSeconds(0.3);
        // Clears what showing the panel may have recorded, so the lists compared below hold only
        // the effects of the tap.
        requests.clear();
        AnalyticsService::Instance().ClearEvents();

        driver.Tap(std::string("Canvas/PanelMode/content/") + c.button);
        StepSeconds(0.3);
        EXPECT_EQ(requests, (std::vector<std::string>{"choose_mode"})) << c.button;
        EXPECT_EQ(UserData::ModeCurrentPlay, c.mode) << c.button;
        // The whole list is compared, so a second event or an extra parameter would fail as well
        // as a missing one.
        EXPECT_EQ(
            AnalyticsService::Instance().Events(),
            (std::vector<AnalyticsEvent>{{"select_mode", {{"mode", std::string(c.logged)}}}}));
        EXPECT_FALSE(KivoPanel::GetPanel<PanelMode>().IsShowing()) << c.button;
        EXPECT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing()) << c.button;
        EXPECT_TRUE(Active(std::string("Canvas/HomePanel/content/") + c.shownSet)) << c.button;
        EXPECT_FALSE(Active(std::string("Canvas/HomePanel/content/") + c.hiddenSet)) << c.button;
    }
}

TEST_F(HomeAndModeTest, ThemeButtonLogsItsNameAndStartsTheThemeOnce) {
    struct Case {
        ModePlay mode;
        const char* button;
        int index;
        const char* name;
    };
    // Index 0 appears in both modes with different names, which shows that the name is looked up
    // in the current mode's list.
    const Case cases[] = {
        {ModePlay::Dj, "_gbOfDjMode/_listeBtnBopliModeDj[0]", 0, "DJ_Harbor"},
        {ModePlay::Normal, "_gbOfNormalMode/_listeBtnBopli[0]", 0, "Nimbus"},
        {ModePlay::Normal, "_gbOfNormalMode/_listeBtnBopli[3]", 3, "Lantern"},
    };
    for (const Case& c : cases) {
        UserData::ModeCurrentPlay = c.mode;
        KivoPanel::HideAll();
        KivoPanel::GetPanel<HomePanel>().Show();
        StepSeconds(0.3);
        requests.clear();
        AnalyticsService::Instance().ClearEvents();
        // Without the key a read gives the default of -1, so index 0 below cannot be mistaken for
        // a value that was never saved.
        engine::PlayerPrefs::DeleteKey("IdThemeCurent");

        const std::string path = std::string("Canvas/HomePanel/content/") + c.button;
        driver.Tap(path);
        // The second tap comes at once and must add neither a request nor an event.
        driver.Tap(path);
        StepSeconds(0.3);
        EXPECT_EQ(requests, (std::vector<std::string>{"select_theme"})) << c.button;
        EXPECT_EQ(AnalyticsService::Instance().Events(),
                  (std::vector<AnalyticsEvent>{{"select_theme", {{"theme", std::string(c.name)}}}}))
            << c.button;
        EXPECT_EQ(engine::PlayerPrefs::GetInt("IdThemeCurent", -1), c.index) << c.button;
        EXPECT_FALSE(KivoPanel::GetPanel<HomePanel>().IsShowing()) << c.button;
        EXPECT_TRUE(KivoPanel::GetPanel<GamePanel>().IsShowing()) << c.button;
    }
}

TEST_F(HomeAndModeTest, PulseWalksTheCurrentModesButtonsOneAtATimeAndWrapsAround) {
    struct Case {
        ModePlay mode;
        std::size_t buttons;  // the list cut to this many
    };
    // The lists stay cut from one case to the next, so a mode's longer case comes before its
    // shorter one: 8 then 2, and 7 then 1. Growing a list would add empty references.
    const Case cases[] = {
        {ModePlay::Normal, 8}, {ModePlay::Dj, 7}, {ModePlay::Normal, 2}, {ModePlay::Dj, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(static_cast<int>(c.mode)) + "/" + std::to_string(c.buttons));
        HomePanel& home = Home();
        auto& list = c.mode == ModePlay::Dj ? home._listeBtnBopliModeDj : home._listeBtnBopli;
        const auto& other =
            c.mode == ModePlay::Dj ? home._listeBtnBopli : home._listeBtnBopliModeDj;
        list.resize(c.buttons);
        ShowHome(c.mode);
        // Button k is at its peak at 2k + 1 s and back at rest at 2k + 2 s; the walk goes past
        // the end of the list and starts again at button 0.
        double now = 0.0;
        // Two steps past the end show the wrap. With 8 buttons, steps 8 and 9 pulse buttons 0 and
        // 1; with a single button, all three steps pulse button 0.
        for (std::size_t step = 0; step < c.buttons + 2; ++step) {
            const std::size_t pulsing = step % c.buttons;
            // Advances only by the difference to the next peak: 1 s for step 0, then 2 s each time
            // (1, 3, 5 and so on).
            StepSeconds(2.0 * static_cast<double>(step) + 1.0 - now);
            now = 2.0 * static_cast<double>(step) + 1.0;
            EXPECT_EQ(home.IndexBtnZoom(), static_cast<int>(pulsing));
            const std::vector<float> scales = Scales(list);
            for (std::size_t i = 0; i < scales.size(); ++i) {
                // Checking the whole list at each peak shows that the previous button is back at
                // rest before the next one reaches its full size.
                EXPECT_NEAR(scales[i], i == pulsing ? HomePanel::PulseScale : 1.0f, 0.01f)
                    << "step " << step << " button " << i;
            }
            for (float scale : Scales(other)) {
                EXPECT_FLOAT_EQ(scale, 1.0f) << "the other mode's buttons stay still";
            }
        }
        // Ends this walk before the next case cuts a list.
        Home().Hide(false);
        StepSeconds(0.2);
    }
}

TEST_F(HomeAndModeTest, HidingStopsThePulseAndTheNextShowStartsAgainAtTheFirstButton) {
    ShowHome(ModePlay::Normal);
    // Button 0 takes the first 2 s, and button 1 rises from 2 s to its peak at 3 s, so 2.5 s
    // catches it in mid-pulse.
    StepSeconds(2.5);  // button 1 halfway up
    EXPECT_EQ(Home().IndexBtnZoom(), 1);
    Home().Hide(false);
    StepSeconds(5.0);
    EXPECT_EQ(Home().IndexBtnZoom(), 1) << "the walk stopped with the hide";
    // The hide also has to put back the button it caught half grown, or it would keep that size on
    // the next show.
    for (float scale : Scales(Home()._listeBtnBopli)) {
        EXPECT_FLOAT_EQ(scale, 1.0f);
    }

    Home().Show();
    // The index is back at 0 right after Show(), before any time has passed.
    EXPECT_EQ(Home().IndexBtnZoom(), 0);
    StepSeconds(1.0);
    EXPECT_NEAR(Scales(Home()._listeBtnBopli)[0], HomePanel::PulseScale, 0.01f);
    EXPECT_FLOAT_EQ(Scales(Home()._listeBtnBopli)[1], 1.0f);
}

TEST_F(HomeAndModeTest, GuardedButtonsComeBackAfterHalfASecondOfRealTimeWithGameTimeStopped) {
    struct Case {
        const char* screen;
        const char* button;
    };
    const Case cases[] = {{"PanelMode", "_btnSettings"},
                          {"HomePanel", "_btnSettings"},
                          {"HomePanel", "_btnBackHome"}};
    for (const Case& c : cases) {
        const std::string path = std::string("Canvas/") + c.screen + "/content/" + c.button;
        SCOPED_TRACE(path);
        // The previous case left game time stopped, so it is set running again before the panels
        // are hidden and shown.
        engine::Time::SetTimeScale(1.0f);
        KivoPanel::HideAll();
        StepSeconds(0.2);
        if (std::string(c.screen) == "HomePanel") {
            Home().Show();
        } else {
            KivoPanel::GetPanel<PanelMode>().Show();
        }
        StepSeconds(0.3);
        // Taken once and kept, so its enabled state can be read while the guard is running.
        engine::Button& button =
            *GameObject::FindByPath(path, true)->GetComponent<engine::Button>();
        // A full-screen ad holds game time from here on.
        engine::Time::SetTimeScale(0.0f);
        const int clicksBefore = Clicks();
        driver.Tap(path);
        EXPECT_EQ(Clicks(), clicksBefore + 1);
        EXPECT_FALSE(button.IsEnabled());
        driver.Tap(path);
        EXPECT_EQ(Clicks(), clicksBefore + 1) << "the second tap did nothing";
        // 0.3 s is still inside the guard; the 0.25 s below makes 0.55 s, just past its half
        // second. Both count in real time, as the time scale is zero.
        StepSeconds(0.3);
        EXPECT_FALSE(button.IsEnabled());
        StepSeconds(0.25);
        EXPECT_TRUE(button.IsEnabled());
    }
}

TEST_F(HomeAndModeTest, OnlyUnlockedNormalThemesGetTheirUnlockedPicture) {
    // Makes a sprite recognisable by its rect, so the test can tell which picture a button has
    // without loading any image.
    const auto marked = [](float mark) {
        engine::Sprite sprite;
        sprite.rect.x = mark;
        return sprite;
    };
    HomePanel& home = Home();
    // The list has no entry for theme 0: its first picture belongs to button 1 and its second to
    // button 2.
    home._lstUnLock = {marked(11.0f), marked(12.0f)};
    const auto pictureOf = [&home](std::size_t i) {
        return home._listeBtnBopli[i]->GetGameObject().GetComponent<engine::UiImage>()->GetSprite();
    };
    engine::PlayerPrefs::SetInt("UnlockMode1", 1);
    // A stored 2 is not zero, yet it must not count as unlocked, so the value has to be compared
    // with 1.
    engine::PlayerPrefs::SetInt("UnlockMode2", 2);  // only 1 unlocks
    // Shown in Dj mode on purpose: the pictures of the Normal buttons are set all the same.
    ShowHome(ModePlay::Dj);
    EXPECT_EQ(pictureOf(1).rect.x, 11.0f) << "set whatever the mode";
    EXPECT_NE(pictureOf(2).rect.x, 12.0f);
    EXPECT_NE(pictureOf(0).rect.x, 11.0f);
    // The Dj buttons have indices 1 and 2 as well, so this makes sure the pictures did not go to
    // the wrong list.
    for (const auto& button : home._listeBtnBopliModeDj) {
        const float mark =
            button->GetGameObject().GetComponent<engine::UiImage>()->GetSprite().rect.x;
        EXPECT_NE(mark, 11.0f);
        EXPECT_NE(mark, 12.0f);
    }
}

TEST_F(HomeAndModeTest, RatingPromptOpensOnceAfterTheTutorialWhileTheSwitchIsOn) {
    auto& remote = GameObject::Create("Remote").AddComponent<RemoteConfigControl>();
    struct Case {
        const char* name;
        bool tutorialDone;
        bool switchOn;
        bool hookSet;
        int expectedOpens;  // over two shows
        bool canOpenAfter;
    };
    // Each of the first three rows lacks one condition and must leave the right to prompt unused.
    // Only the last row meets all of them and uses it up.
    const Case cases[] = {
        {"switch off", true, false, true, 0, true},
        {"tutorial not done", false, true, true, 0, true},
        {"no rating panel yet", true, true, false, 0, true},
        {"due", true, true, true, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UserData::SetIsDoneTutorial(c.tutorialDone);
        // The previous case may have used up the prompt, so it is allowed again before each one.
        UserData::SetCanOpenPanelRating(true);
        remote.rate_on_off = c.switchOn;
        int opens = 0;
        HomePanel::OpenRatingPrompt =
            c.hookSet ? std::function<void()>([&opens] { ++opens; }) : nullptr;
        // Made anew for each case, so a message from an earlier row is not found again.
        engine::LogCapture log;
        // The second show tells once from every time: in the last row the count must stay at 1.
        for (int show = 0; show < 2; ++show) {
            ShowHome(ModePlay::Normal);
            StepSeconds(0.3);
        }
        EXPECT_EQ(opens, c.expectedOpens);
        EXPECT_EQ(UserData::CanOpenPanelRating(), c.canOpenAfter);
        // The message is expected only in the row where the prompt is due but no hook is set. The
        // prompt stays available there, so it can still open later.
        EXPECT_EQ(log.Contains("Rating prompt due"), !c.hookSet);
    }
}

TEST_F(HomeAndModeTest, BackgroundTextureDriftsLeftOnGameTime) {
    // The image is added by the test and assigned to the panel before the show, so the drift has
    // something to move.
    auto& raw = GameObject::FindByPath("Canvas/HomePanel/content", true)
                    ->CreateChild<engine::RectTransform>("_rawScrollFx")
                    .AddComponent<engine::RawImage>();
    Home()._rawScrollFx = raw;
    ShowHome(ModePlay::Normal);
    const engine::Rect start = raw.UvRect();
    StepSeconds(2.0);
    // 2 s at 0.05 of the texture's width per second gives a shift of -0.1; the tolerance allows
    // for the frame steps.
    EXPECT_NEAR(raw.UvRect().x - start.x, -0.1f, 0.002f);
    EXPECT_FLOAT_EQ(raw.UvRect().y, start.y);
    EXPECT_FLOAT_EQ(raw.UvRect().width, start.width);
    engine::Time::SetTimeScale(0.0f);
    const float stopped = raw.UvRect().x;
    // Real time goes on for a second here, but the offset must not move while game time stands
    // still.
    StepSeconds(1.0);
    EXPECT_FLOAT_EQ(raw.UvRect().x, stopped);
}

}  // namespace
