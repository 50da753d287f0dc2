#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/support/TestEngine.h"

using engine::LogCapture;
using engine::LogLevel;
using services::AnalyticsEvent;
using services::AnalyticsParameter;
using services::AnalyticsService;

namespace {

class AnalyticsManagerTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        AnalyticsService::Instance().ClearEvents();
        AnalyticsService::Instance().SetWriteFile(true);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AnalyticsService::Instance().ClearEvents();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    AnalyticsManager& Manager() {
        return engine::GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
    }
    static std::vector<AnalyticsEvent> Events() { return AnalyticsService::Instance().Events(); }
};

TEST_F(AnalyticsManagerTest, AdEventParametersDependOnWhichTextsAreEmpty) {
    struct Case {
        const char* placement;
        const char* error;
        std::vector<AnalyticsParameter> expected;
    };
    const Case cases[] = {
        {"", "", {{"placement", std::string()}}},
        {"", "no fill", {}},
        {"InterstitialAdLoadFailedEvent",
         "",
         {{"placement", std::string("InterstitialAdLoadFailedEvent")}, {"error", std::string()}}},
        {"RewardedVideoAdLoadFailedEvent",
         "timeout",
         {{"placement", std::string("RewardedVideoAdLoadFailedEvent")},
          {"error", std::string("timeout")}}},
    };
    AnalyticsManager& manager = Manager();
    for (const Case& c : cases) {
        AnalyticsService::Instance().ClearEvents();
        manager.LogAdsEvent("ad_inter_fail", c.placement, c.error);
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0], (AnalyticsEvent{"ad_inter_fail", c.expected}))
            << "placement '" << c.placement << "' error '" << c.error << "'";
    }
}

TEST_F(AnalyticsManagerTest, GameEventsAreRecordedAsJsonLinesInTheDataFolder) {
    AnalyticsManager& manager = Manager();
    LogCapture log;
    manager.LogEventInGame("select_theme", "theme", "Nimbus");
    manager.LogSelectMode("Mode_dj");
    manager.LogClickBtnRecord();
    manager.LogClickBtnRecordLeff24s();
    manager.LogClickBtnRecordEnough24s();
    manager.LogClickBtnRecordFull2Minutes();
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "====eventName: select_theme, modeName: theme  selectValue:Nimbus"));

    const std::vector<AnalyticsEvent> expected = {
        {"select_theme", {{"theme", std::string("Nimbus")}}},
        {"select_mode", {{"mode", std::string("Mode_dj")}}},
        {"Click_Record", {}},
        {"Click_Record_DontEnough24s", {}},
        {"Click_Record_Enough24s", {}},
        {"Record_2minutes", {}},
    };
    EXPECT_EQ(Events(), expected);

    std::ifstream file(DataDir() / AnalyticsService::FileName);
    std::vector<nlohmann::json> lines;
    for (std::string line; std::getline(file, line);) {
        lines.push_back(nlohmann::json::parse(line));
    }
    ASSERT_EQ(lines.size(), expected.size());
    EXPECT_EQ(lines[0]["event"], "select_theme");
    EXPECT_EQ(lines[0]["params"]["theme"], "Nimbus");
    EXPECT_EQ(lines[2]["event"], "Click_Record");
    EXPECT_TRUE(lines[2]["params"].empty());
}

TEST_F(AnalyticsManagerTest, UnwritableFileKeepsTheEventAndWarns) {
    AnalyticsManager& manager = Manager();
    // A folder in the file's place makes every append fail.
    std::filesystem::create_directory(DataDir() / AnalyticsService::FileName);
    LogCapture log;
    manager.LogSelectMode("Mode_normal");
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not written"));
}

TEST_F(AnalyticsManagerTest, AdEventsAreDroppedWithoutALogger) {
    auto& ads = engine::GameObject::Create("Ads").AddComponent<AdsManager>();
    ads.LogAdEvent("banner_ad", "banner_loaded", "");
    EXPECT_TRUE(Events().empty());
    Manager();
    ads.LogAdEvent("banner_ad", "banner_loaded", "");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "banner_ad");
}

}  // namespace
