/*
 * The analytics manager's logging calls and static revenue reports run here against the real
 * service singletons, and the recorded events and revenue records are compared whole. Both
 * services outlive a test, so SetUp and TearDown clear them. Some tests read the events from
 * memory; others step time or flush and then read the JSON lines from the test's data folder.
 * Failures are injected through SetFailures, or by a folder that takes the journal's place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "services/analytics/AnalyticsService.h"
#include "services/analytics/JsonLinesJournal.h"
#include "services/attribution/AttributionService.h"
#include "tests/support/TestEngine.h"

using engine::LogCapture;
using engine::LogLevel;
using services::AdRevenueRecord;
using services::AnalyticsEvent;
using services::AnalyticsParameter;
using services::AnalyticsService;
using services::AttributionEvent;
using services::AttributionService;
using services::JsonLinesJournal;

namespace {

// A test that logs through a manager has to create one with Manager(). The static revenue reports
// need none, and several tests below call them without it.
class AnalyticsManagerTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        Reset();
        // Switched on for each test, because another test in the same run may have left the
        // singletons with writing off.
        AnalyticsService::Instance().SetWriteFile(true);
        AttributionService::Instance().SetWriteFile(true);
    }
    void TearDown() override {
        // The engine goes down before the services are cleared, so anything recorded during the
        // teardown is dropped too.
        EngineTest::TearDown();
        Reset();
        // The log file of the token test lies in the data folder, so it is closed before the
        // folder setting is reset.
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }
    // Leaves the write-file switches alone, so a test can call it midway and keep writing as
    // before.
    static void Reset() {
        AnalyticsService::Instance().SetDebug(false);
        AttributionService::Instance().SetDebug(false);
        AnalyticsService::Instance().ClearEvents();
        AttributionService::Instance().Clear();
    }

    // Makes a new object with a new manager on each call, so a test calls it once and then uses
    // the reference or AnalyticsManager::instance.
    AnalyticsManager& Manager() {
        return engine::GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
    }
    // Returns its own list, so one taken earlier does not change when the service is cleared.
    static std::vector<AnalyticsEvent> Events() { return AnalyticsService::Instance().Events(); }
    // Reads the whole file again on each call, so the count covers what has been written since the
    // test began, not since the last look.
    std::vector<nlohmann::ordered_json> Lines(const char* file) const {
        return JsonLinesJournal::Read(DataDir() / file).records;
    }
};

// The explicit std::string makes this a text parameter. Numeric ones are written out in braces
// instead, as in {"value", 0.021}.
AnalyticsParameter P(const char* name, const char* value) {
    return {name, std::string(value)};
}

TEST_F(AnalyticsManagerTest, AdEventParametersDependOnWhichTextsAreEmpty) {
    struct Case {
        const char* placement;
        const char* error;
        std::vector<AnalyticsParameter> expected;
    };
    // The rows cover the four mixes of empty and filled texts. Both empty sends an empty
    // placement; an error without a placement sends the event with no parameters, so the error
    // text is lost; a placement brings both parameters, even when the error is empty.
    const Case cases[] = {
        {"", "", {P("placement", "")}},
        {"", "no fill", {}},
        {"InterstitialAdLoadFailedEvent",
         "",
         {P("placement", "InterstitialAdLoadFailedEvent"), P("error", "")}},
        {"RewardedVideoAdLoadFailedEvent",
         "timeout",
         {P("placement", "RewardedVideoAdLoadFailedEvent"), P("error", "timeout")}},
    };
    AnalyticsManager& manager = Manager();
    for (const Case& c : cases) {
        // Emptied for each row, so that index 0 is the event of this row.
        AnalyticsService::Instance().ClearEvents();
        manager.LogAdsEvent("ad_inter_fail", c.placement, c.error);
        ASSERT_EQ(Events().size(), 1u);
        EXPECT_EQ(Events()[0], (AnalyticsEvent{"ad_inter_fail", c.expected}))
            << "placement '" << c.placement << "' error '" << c.error << "'";
    }
}

TEST_F(AnalyticsManagerTest, EveryOperationSendsItsOwnNameAndParameters) {
    struct Case {
        std::function<void(AnalyticsManager&)> call;
        AnalyticsEvent expected;
    };
    // Watch where an argument ends up. LogCountSelectEvent and LogWinLose use it as the event
    // name, LogSelectTheme appends it ("theme_Nimbus"), and LogItemSelectEvent puts its second
    // argument into the name and its first into the value. Numbers are sent as text, so level 3
    // becomes "3", and LogSelectSkin joins both of its arguments to "neon_2".
    const std::vector<Case> cases = {
        {[](auto& m) { m.LogEventInGame("select_sound_rat", "mode", "DJ"); },
         {"select_sound_rat", {P("mode", "DJ")}}},
        {[](auto& m) { m.LogSelectMode("Mode_dj"); }, {"select_mode", {P("mode", "Mode_dj")}}},
        {[](auto& m) { m.LogClickBtnRecord(); }, {"Click_Record", {}}},
        {[](auto& m) { m.LogClickBtnRecordLeff24s(); }, {"Click_Record_DontEnough24s", {}}},
        {[](auto& m) { m.LogClickBtnRecordEnough24s(); }, {"Click_Record_Enough24s", {}}},
        {[](auto& m) { m.LogClickBtnRecordFull2Minutes(); }, {"Record_2minutes", {}}},
        {[](auto& m) { m.LogThemeHomeSelectEvent("harbor"); },
         {"theme_home_select", {P("theme", "harbor")}}},
        {[](auto& m) { m.LogThemeTrendingSelectEvent("rat"); },
         {"mode_select", {P("mode", "rat")}}},
        {[](auto& m) { m.LogItemSelectEvent("hat", "skin"); },
         {"item_skin_select", {P("item", "hat")}}},
        {[](auto& m) { m.LogCountSelectEvent("count_7"); }, {"count_7", {}}},
        {[](auto& m) { m.LogWinLose("win"); }, {"win", {}}},
        {[](auto& m) { m.LogSelectTheme("Nimbus"); }, {"theme_Nimbus", {}}},
        {[](auto& m) { m.LogClickRatItem(); }, {"select_sound_rat", {}}},
        {[](auto& m) { m.LogLevelStartEvent(3); }, {"level_start", {P("level", "3")}}},
        {[](auto& m) { m.LogLevelSelectEvent(4); }, {"level_select", {P("level", "4")}}},
        {[](auto& m) { m.LogLevelCompletedEvent(5); }, {"level_completed", {P("level", "5")}}},
        {[](auto& m) { m.LogLevelFailedEvent(6); }, {"level_failed", {P("level", "6")}}},
        {[](auto& m) { m.LogCharSelectEvent("Bo"); }, {"char_select", {P("char", "Bo")}}},
        {[](auto& m) { m.LogSelectSkin("neon", 2); }, {"select_skin", {P("skin", "neon_2")}}},
        {[](auto& m) { m.LogTrickSelect(1); }, {"select_trick", {P("trick", "1")}}},
        {[](auto& m) { m.LogBackgroundSelect(7); }, {"select_background", {P("background", "7")}}},
        {[](auto& m) { m.LogJuiceSelect(0); }, {"select_juice", {P("juice", "0")}}},
        {[](auto& m) { m.LogBeatSelect(2, 9); },
         {"select_beat", {P("themeId", "2"), P("beatId", "9")}}},
        {[](auto& m) { m.LogWeaponSelectedEvent("gun_pick", "laser"); },
         {"gun_pick", {P("gun_name", "laser")}}},
    };
    AnalyticsManager& manager = Manager();
    for (const Case& c : cases) {
        AnalyticsService::Instance().ClearEvents();
        c.call(manager);
        // Comparing with a list of one catches an extra event as well as a missing or different
        // one.
        EXPECT_EQ(Events(), std::vector<AnalyticsEvent>{c.expected}) << c.expected.name;
    }
}

TEST_F(AnalyticsManagerTest, SomeOperationsWriteTheirLineToTheLogFirst) {
    AnalyticsManager& manager = Manager();
    // Created before the calls, so that it is there to catch their lines.
    LogCapture log;
    manager.LogEventInGame("select_theme", "theme", "Nimbus");
    manager.LogThemeTrendingSelectEvent("rat");
    manager.LogLevelSelectEvent(4);
    // The level is Error although the calls succeed, and the two spaces before selectValue belong
    // to the text. Changing either breaks this check.
    EXPECT_TRUE(log.Contains(LogLevel::Error,
                             "====eventName: select_theme, modeName: theme  selectValue:Nimbus"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "SELECT TREND rat"));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "===== LEVEL SELECT 4"));
}

TEST_F(AnalyticsManagerTest, StepsAreSentOncePerInstallClicksEveryTime) {
    AnalyticsManager& manager = Manager();
    // Six calls give four events: each repeated step is sent once, each repeated click twice.
    manager.LogPassTutorialEvent("first_drop");
    manager.LogPassTutorialEvent("first_drop");
    manager.LogNextStepEvent(3, "Bo");
    manager.LogNextStepEvent(3, "Bo");
    manager.LogClickEvent("btn_rec");
    manager.LogClickEvent("btn_rec");
    const std::vector<AnalyticsEvent> expected = {
        {"pass_tutorial", {P("step", "first_drop")}},
        {"step_complete_Bo", {P("step", "3")}},
        {"click_event", {P("click", "btn_rec")}},
        {"click_event", {P("click", "btn_rec")}},
    };
    EXPECT_EQ(Events(), expected);
    // The stored key is the step's text, "step" plus its number, or the click's name. For step 3
    // the key leaves out "Bo", although the event name has it. Clicks leave a key as well, but it
    // does not hold back the next one.
    for (const char* key : {"first_drop", "step3", "btn_rec"}) {
        EXPECT_TRUE(engine::PlayerPrefs::HasKey(key)) << key;
        // The default of 5 differs from the stored 0, so a missing key cannot pass. A sent step is
        // marked by the presence of its key; the value is 0 and tells nothing.
        EXPECT_EQ(engine::PlayerPrefs::GetInt(key, 5), 0) << key;
    }
}

TEST_F(AnalyticsManagerTest, AFailingServiceIsLoggedExceptByTheFiveThatPassItOn) {
    struct Case {
        const char* name;
        std::function<void(AnalyticsManager&)> call;
        bool throws;
    };
    // The last column says whether the exception reaches the caller. The first four calls catch it
    // and write a log line; the five below let it through, so their callers have to expect it.
    const std::vector<Case> cases = {
        {"LogSelectMode", [](auto& m) { m.LogSelectMode("Mode_dj"); }, false},
        {"LogAdsEvent", [](auto& m) { m.LogAdsEvent("banner_ad", "banner_loaded", ""); }, false},
        {"LogPassTutorialEvent", [](auto& m) { m.LogPassTutorialEvent("s1"); }, false},
        {"LogWeaponSelectedEvent", [](auto& m) { m.LogWeaponSelectedEvent("e", "g"); }, false},
        {"LogSelectSkin", [](auto& m) { m.LogSelectSkin("neon", 1); }, true},
        {"LogTrickSelect", [](auto& m) { m.LogTrickSelect(1); }, true},
        {"LogBackgroundSelect", [](auto& m) { m.LogBackgroundSelect(1); }, true},
        {"LogJuiceSelect", [](auto& m) { m.LogJuiceSelect(1); }, true},
        {"LogBeatSelect", [](auto& m) { m.LogBeatSelect(1, 2); }, true},
    };
    AnalyticsManager& manager = Manager();
    for (const Case& c : cases) {
        // Armed again for each row, so each call meets one failing send.
        AnalyticsService::Instance().SetFailures(1);
        LogCapture log;
        if (c.throws) {
            EXPECT_THROW(c.call(manager), std::runtime_error) << c.name;
        } else {
            EXPECT_NO_THROW(c.call(manager)) << c.name;
            EXPECT_TRUE(log.Contains(LogLevel::Error, "Analytics event not sent")) << c.name;
        }
    }
    // Nine failed sends leave nothing behind: an event that was refused is not recorded.
    EXPECT_TRUE(Events().empty());
    // A step whose event failed is not marked as sent.
    EXPECT_FALSE(engine::PlayerPrefs::HasKey("s1"));
}

TEST_F(AnalyticsManagerTest, RewardGrantSendsTwoEventsInOrder) {
    // Needed for its side effect: without a manager the ad events below would be dropped.
    Manager();
    auto& ads = engine::GameObject::Create("Ads").AddComponent<AdsManager>();
    ads.LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent", "");
    // The name of the reward is already part of the placement text when it gets here; it is sent
    // on unchanged, space included.
    ads.LogAdEvent("reward_ad", "RewardedVideoAdRewardedEvent_unlock item", "");
    const std::vector<AnalyticsEvent> expected = {
        {"reward_ad", {P("placement", "RewardedVideoAdRewardedEvent"), P("error", "")}},
        {"reward_ad", {P("placement", "RewardedVideoAdRewardedEvent_unlock item"), P("error", "")}},
    };
    EXPECT_EQ(Events(), expected);
}

TEST_F(AnalyticsManagerTest, AdEventsAreDroppedWithoutALogger) {
    auto& ads = engine::GameObject::Create("Ads").AddComponent<AdsManager>();
    ads.LogAdEvent("banner_ad", "banner_loaded", "");
    // Dropped rather than queued: once a manager exists, the second call alone shows up and the
    // count is 1.
    EXPECT_TRUE(Events().empty());
    Manager();
    ads.LogAdEvent("banner_ad", "banner_loaded", "");
    ASSERT_EQ(Events().size(), 1u);
    EXPECT_EQ(Events()[0].name, "banner_ad");
}

// ---- the JSON lines ----

TEST_F(AnalyticsManagerTest, EventsWaitInMemoryAndGoToTheFileEveryFewSecondsAndOnPause) {
    Manager();
    StepFrames(1);  // the first update starts the interval
    AnalyticsManager::instance->LogSelectMode("Mode_dj");
    AnalyticsManager::instance->LogClickBtnRecord();
    // Stops one second before the interval ends, when both events still wait and the file holds
    // nothing.
    StepSeconds(AnalyticsService::FlushInterval - 1.0);
    EXPECT_TRUE(Lines(AnalyticsService::FileName).empty());
    EXPECT_EQ(AnalyticsService::Instance().PendingCount(), 2u);

    // The two steps add up to the interval plus 0.1 s, just past the flush that writes both events
    // together.
    StepSeconds(1.1);
    const auto lines = Lines(AnalyticsService::FileName);
    ASSERT_EQ(lines.size(), 2u);
    // Name, parameters in order with their types, and the virtual wall clock's time.
    EXPECT_EQ(lines[0]["event"], "select_mode");
    EXPECT_EQ(lines[0]["params"], nlohmann::ordered_json::parse(
                                      R"([{"name":"mode","type":"string","value":"Mode_dj"}])"));
    // The engine's clock fixes the date and hour. The last digit of the seconds is left open, so
    // any time in the first ten seconds passes.
    EXPECT_TRUE(lines[0]["time"].get<std::string>().starts_with("2026-01-01T09:00:0"));
    EXPECT_EQ(lines[1]["event"], "Click_Record");
    // An event without parameters is written with an empty list.
    EXPECT_TRUE(lines[1]["params"].empty());

    AnalyticsManager::instance->LogClickBtnRecordEnough24s();
    // Pausing writes the waiting event at once; no time is stepped between the call and the read.
    Engine().SetApplicationPaused(true);
    EXPECT_EQ(Lines(AnalyticsService::FileName).size(), 3u);
}

TEST_F(AnalyticsManagerTest, DebugModeWritesEachEventAtOnce) {
    AnalyticsManager& manager = Manager();
    // No time passes and no flush is called below, so each line must be written within the logging
    // call itself. Reset turns the mode off again for later tests.
    AnalyticsService::Instance().SetDebug(true);
    manager.LogClickBtnRecord();
    EXPECT_EQ(Lines(AnalyticsService::FileName).size(), 1u);
    manager.LogClickBtnRecord();
    EXPECT_EQ(Lines(AnalyticsService::FileName).size(), 2u);
}

TEST_F(AnalyticsManagerTest, AFailedWriteKeepsTheEventsForTheNextFlush) {
    AnalyticsManager& manager = Manager();
    // A folder in the file's place makes every append fail.
    std::filesystem::create_directory(DataDir() / AnalyticsService::FileName);
    LogCapture log;
    manager.LogSelectMode("Mode_normal");
    // The failed write does not throw. It leaves a warning in the log and the event in memory.
    AnalyticsService::Instance().Flush();
    EXPECT_EQ(Events().size(), 1u);
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "not written"));

    // Frees the name, so the next append can create the file.
    std::filesystem::remove(DataDir() / AnalyticsService::FileName);
    manager.LogSelectMode("Mode_dj");
    AnalyticsService::Instance().Flush();
    // The event kept from the failed flush comes first and the new one second, so a retry
    // preserves the order.
    const auto lines = Lines(AnalyticsService::FileName);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["params"][0]["value"], "Mode_normal");
    EXPECT_EQ(lines[1]["params"][0]["value"], "Mode_dj");
}

// ---- ad revenue ----

TEST_F(AnalyticsManagerTest, MediatedRevenueGoesToBothServicesAndPangleAddsTheRevenueEvent) {
    // The first network brings an extra attribution event on top of the usual pair; the second
    // shows that the others do not get it by default.
    for (const char* network : {"Pangle", "Mintegral"}) {
        // Clears the previous round, so the lists below hold the reports of one network.
        Reset();
        LogCapture log;
        // The format "INTER" goes into the analytics event alone and the placement "Ads Break"
        // into the attribution record alone; network, unit and amount go into both.
        AnalyticsManager::ReportMediatedAdRevenue(
            {network, "1b2c3d4e5f607182", "INTER", 0.021, "Ads Break"});
        const std::vector<AnalyticsEvent> expected = {{"ad_impression",
                                                       {P("ad_platform", "AppLovin"),
                                                        P("ad_source", network),
                                                        P("ad_unit_name", "1b2c3d4e5f607182"),
                                                        P("ad_format", "INTER"),
                                                        {"value", 0.021},
                                                        P("currency", "USD")}}};
        EXPECT_EQ(Events(), expected) << network;
        EXPECT_EQ(AttributionService::Instance().AdRevenues(),
                  (std::vector<AdRevenueRecord>{{"applovin_max_sdk", 0.021, "USD", network,
                                                 "1b2c3d4e5f607182", "Ads Break"}}))
            << network;
        const bool pangle = std::string(network) == "Pangle";
        const auto extra = AttributionService::Instance().Events();
        // Asserted rather than expected, because extra[0] is read below and needs an element.
        ASSERT_EQ(extra.size(), pangle ? 1u : 0u) << network;
        if (pangle) {
            EXPECT_EQ(extra[0],
                      (AttributionEvent{AttributionService::Instance().RevenueEventToken(), 0.021,
                                        "USD", "1b2c3d4e5f607182"}));
            EXPECT_TRUE(log.Contains(LogLevel::Error, "===== PANGLE 1b2c3d4e5f607182"));
        }
    }
}

TEST_F(AnalyticsManagerTest, MicroUnitReportsFollowTheirFormatsRules) {
    LogCapture log;
    // App-open: the event only while the ad is held, the record always, in its own currency.
    AnalyticsManager::ReportAppOpenAdRevenue(12500, "EUR", true);
    // With the ad no longer held this call adds a record but no event, so the two app-open calls
    // give one event and two records.
    AnalyticsManager::ReportAppOpenAdRevenue(12500, "EUR", false);
    // 40000 / 1,000,000 = 0.04. This format sends an event and no attribution record.
    AnalyticsManager::ReportDirectInterstitialRevenue(40000);
    // The native banner sends both: an event with the adapter, source and unit, and a record with
    // the amount and currency.
    AnalyticsManager::ReportNativeBannerRevenue(
        {"com.example.Adapter", "Liftoff", "/21775744923/kivobeats_native", 2500});
    // Leaves neither an event nor a record, just the log line checked at the end: 12500 /
    // 1,000,000 = 0.0125.
    AnalyticsManager::ReportNativeInterstitialRevenue(12500);

    const std::vector<AnalyticsEvent> expected = {
        {"ad_impression",
         {P("ad_platform", "AppLovin"),
          P("ad_format", "AOA"),
          {"value", 0.0125},
          P("currency", "USD")}},
        {"ad_impression",
         {P("ad_platform", "Admob"),
          P("ad_format", "intertitial"),
          {"value", 0.04},
          P("currency", "USD")}},
        {"ad_impression",
         {P("ad_platform", "com.example.Adapter"),
          P("ad_source", "Liftoff"),
          P("ad_unit_name", "/21775744923/kivobeats_native"),
          P("ad_format", "NATIVE_BANNER"),
          {"value", 0.0025},
          P("currency", "USD")}},
    };
    EXPECT_EQ(Events(), expected);
    // Two records come from the app-open calls and one from the native banner. Network, unit and
    // placement stay empty in all three.
    const std::vector<AdRevenueRecord> records = {
        {"admob_sdk", 0.0125, "EUR", "", "", ""},
        {"admob_sdk", 0.0125, "EUR", "", "", ""},
        {"admob_sdk", 0.0025, "USD", "", "", ""},
    };
    EXPECT_EQ(AttributionService::Instance().AdRevenues(), records);
    EXPECT_TRUE(AttributionService::Instance().Events().empty());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "native revenue: 0.0125"));
}

TEST_F(AnalyticsManagerTest, AFailedImpressionEventStopsTheAttributionRecord) {
    LogCapture log;
    // The single failure is used up by the impression event, so that event must be sent first. The
    // exception is caught inside the report, and the steps after it are skipped.
    AnalyticsService::Instance().SetFailures(1);
    // This network would normally add a revenue event too, so the empty list at the end shows that
    // it was skipped along with the record.
    EXPECT_NO_THROW(AnalyticsManager::ReportMediatedAdRevenue(
        {"Pangle", "1b2c3d4e5f607182", "INTER", 0.02, "back"}));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Ad revenue not reported"));
    EXPECT_TRUE(AttributionService::Instance().AdRevenues().empty());
    EXPECT_TRUE(AttributionService::Instance().Events().empty());
}

TEST_F(AnalyticsManagerTest, TheRevenueTokenIsInNoFileAndNoLog) {
    const std::string token = AttributionService::Instance().RevenueEventToken();
    // Checked first, so that the searches below look for a well-formed token.
    ASSERT_TRUE(AttributionService::IsValidToken(token));
    // Opened before the report is made, so that whatever it logs ends up in the file.
    engine::Debug::OpenLogFile(DataDir() / "kivobeats.log");
    LogCapture log;
    Manager();
    // This network triggers the revenue event, the one report that uses the token, so a leak would
    // have its chance here.
    AnalyticsManager::ReportMediatedAdRevenue({"Pangle", "unit_a", "BANNER", 0.5, "home"});
    StepFrames(1);
    // Both journals are flushed and the log is closed before the scan, so the files hold all that
    // was written.
    AnalyticsService::Instance().Flush();
    AttributionService::Instance().Flush();
    engine::Debug::CloseLogFile();

    const auto records = Lines(AttributionService::FileName);
    // One line for the ad revenue, then one for the revenue event, which names its kind but must
    // not carry the token.
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[1]["kind"], "revenue_event");
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(DataDir())) {
        // The walk also visits folders, which have no text to read.
        if (!entry.is_regular_file()) {
            continue;
        }
        ++files;
        const auto text = engine::FileSystem::ReadAll(entry.path());
        // A file that cannot be read fails the test instead of being passed over.
        ASSERT_TRUE(text) << entry.path();
        EXPECT_EQ(text.Value().find(token), std::string::npos) << entry.path();
    }
    // Without this lower bound, a scan that found no files would pass.
    EXPECT_GE(files, 3);  // the log and both journals
    // The captured lines are searched as well as the log file.
    for (const auto& line : log.Lines()) {
        EXPECT_EQ(line.text.find(token), std::string::npos) << line.text;
    }
}

}  // namespace
