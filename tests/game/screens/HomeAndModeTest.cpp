#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/analytics/AnalyticsManager.h"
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
    HomeAndModeTest() {
        AnalyticsService::Instance().ClearEvents();
        GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
        StepSeconds(0.3);  // the mode screen's fade-in
    }
    void TearDown() override {
        ScreensTest::TearDown();
        AnalyticsService::Instance().ClearEvents();
    }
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
        requests.clear();
        AnalyticsService::Instance().ClearEvents();

        driver.Tap(std::string("Canvas/PanelMode/content/") + c.button);
        StepSeconds(0.3);
        EXPECT_EQ(requests, (std::vector<std::string>{"choose_mode"})) << c.button;
        EXPECT_EQ(UserData::ModeCurrentPlay, c.mode) << c.button;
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
        engine::PlayerPrefs::DeleteKey("IdThemeCurent");

        const std::string path = std::string("Canvas/HomePanel/content/") + c.button;
        driver.Tap(path);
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

}  // namespace
