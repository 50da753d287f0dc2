/*
 * Plays whole app runs of RemoteConfigControl and FirebaseManager and checks which values the game
 * sees at each stage: start values, then cached or default ones, then fetched ones. Stepping
 * frames lets the platform check answer, the configuration initialise and the fetch end, which
 * raises OnFetchDone. Tests steer this through two service singletons and PlayerPrefs, whose state
 * outlives a test and is therefore reset around each one. Outcomes, templates and stored values
 * must be set before the frames that use them.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/remote_config/PlatformServices.h"
#include "services/remote_config/RemoteConfigService.h"
#include "tests/support/TestEngine.h"

using engine::LogCapture;
using engine::LogLevel;
using engine::PlayerPrefs;
using services::DependencyStatus;
using services::PlatformServices;
using services::RemoteConfigService;

namespace {

// A fresh install with a loading scene holding the configuration holder and its start-up
// companion; the services are fresh too.
class RemoteConfigControlTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        // Set first here and reset last in TearDown, so preferences are discarded under the test's
        // own folder both times.
        engine::DataFolder::Set(DataDir());
        PlayerPrefs::Discard();
        RemoteConfigService::ResetInstance();
        PlatformServices::ResetInstance();
    }
    void TearDown() override {
        EngineTest::TearDown();
        RemoteConfigService::ResetInstance();
        PlatformServices::ResetInstance();
        PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    RemoteConfigService& Remote() { return RemoteConfigService::Instance(); }
    PlatformServices& Platform() { return PlatformServices::Instance(); }

    // Creates the two components as the loading scene does.
    RemoteConfigControl& StartRun() {
        auto& object = engine::GameObject::Create("RemoteConfig");
        auto& control = object.AddComponent<RemoteConfigControl>();
        // Attached before the FirebaseManager exists, so it is in place before that manager can
        // start a fetch.
        control.OnFetchDone.AddListener([this] { ++fetchDone; });
        engine::GameObject::Create("Firebase").AddComponent<FirebaseManager>();
        return control;
    }

    // Frames in which every service call answers before the next frame: the services' threads
    // finish, then the frame drains their continuations.
    void Frames(int count) {
        // Continuations run inside the frame, so an answer that leads to another service call
        // needs one more frame. That is why the tests step several frames for a full run.
        for (int i = 0; i < count; ++i) {
            Platform().WaitIdle();
            Remote().WaitIdle();
            StepFrames(1);
        }
    }
    // Assumes 60 frames per second; the 0.5 rounds to the nearest count, so 2.5 seconds give
    // 150.5, cut to 150 frames.
    void Seconds(double seconds) { Frames(static_cast<int>(seconds * 60.0 + 0.5)); }

    // Failed and throttled fetches count too: the event marks the end of a fetch, not its success.
    int fetchDone = 0;
};

TEST_F(RemoteConfigControlTest, FirstRunOfflineReadsStartValuesThenCachedDefaults) {
    Remote().SetOutcome(RemoteConfigService::Outcome::Failure);
    LogCapture log;
    RemoteConfigControl& control = StartRun();
    // Read before the platform check has answered.
    EXPECT_EQ(control.inter_ad_capping_time, 25);
    EXPECT_EQ(control.mrec_ad_capping_time, 90);
    EXPECT_EQ(control.time_refresh_native_ads, 30);
    EXPECT_FALSE(control.ads_on_off);
    EXPECT_FALSE(control.toast_on_off);
    EXPECT_EQ(control.open_ad_id, AdConfig::OpenAdId);

    // The fetch has failed by now, yet the values have moved from the start ones to the defaults,
    // 25 to 12 and 90 to 15, because PlayerPrefs holds nothing.
    Frames(4);
    EXPECT_EQ(control.inter_ad_capping_time, 12);
    EXPECT_EQ(control.mrec_ad_capping_time, 15);
    EXPECT_EQ(control.time_refresh_native_ads, 25);
    EXPECT_TRUE(control.ads_on_off);
    EXPECT_TRUE(control.toast_on_off);
    EXPECT_EQ(control.mrec_ad_id, AdConfig::MrecAdId);
    EXPECT_EQ(fetchDone, 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Firebase is ready!"));
    EXPECT_TRUE(log.Contains("RemoteConfig configured and ready!"));
    EXPECT_TRUE(log.Contains("Fetching data..."));
    EXPECT_TRUE(log.Contains("Fetch encountered an error."));
    EXPECT_TRUE(log.Contains("Fetch failed for unknown reason"));
    // A failed fetch caches nothing.
    EXPECT_FALSE(PlayerPrefs::HasKey("inter_ad_capping_time"));
}

TEST_F(RemoteConfigControlTest, StoredSwitchesReadBackStrictlyOrLoosely) {
    struct Case {
        const char* key;
        int stored;
        bool RemoteConfigControl::*field;
        bool expected;
    };
    // The first two switches are read strictly: 1 is on, but 2 is off. The other two are read
    // loosely: nonzero values such as 2 and -1 count as on.
    const Case cases[] = {
        {"inter_ad_on_off", 2, &RemoteConfigControl::inter_ad_on_off, false},
        {"inter_ad_on_off", 1, &RemoteConfigControl::inter_ad_on_off, true},
        {"rate_on_off", 2, &RemoteConfigControl::rate_on_off, false},
        {"toast_on_off", 2, &RemoteConfigControl::toast_on_off, true},
        {"ads_on_off", -1, &RemoteConfigControl::ads_on_off, true},
        {"ads_on_off", 0, &RemoteConfigControl::ads_on_off, false},
    };
    // Needs no FirebaseManager and no frames, since LoadData is called by hand and fills the
    // fields at once.
    auto& control = engine::GameObject::Create("RemoteConfig").AddComponent<RemoteConfigControl>();
    for (const Case& c : cases) {
        PlayerPrefs::SetInt(c.key, c.stored);
        control.LoadData();
        EXPECT_EQ(control.*c.field, c.expected) << c.key << " stored as " << c.stored;
    }
}

TEST_F(RemoteConfigControlTest, RemoteNumbersAreTruncatedTowardZero) {
    struct Case {
        const char* remote;
        int expected;
    };
    // Negative numbers tell truncation from rounding down: -1.5 gives -1, not -2. A number too
    // large for int stops at the maximum, so 1e12 becomes 2147483647 and does not wrap.
    const Case cases[] = {{"30.9", 30}, {"-1.5", -1}, {"7", 7}, {"1e12", 2147483647}};
    for (const Case& c : cases) {
        ASSERT_TRUE(Remote().SetTemplateJson(std::string(R"({"inter_ad_capping_time": )") +
                                             c.remote + "}"));
        auto& object = engine::GameObject::Create("RemoteConfig");
        auto& control = object.AddComponent<RemoteConfigControl>();
        // A direct call skips the platform check, so a single frame is enough to fetch and apply
        // the number.
        control.InitializeFirebase();
        Frames(1);
        EXPECT_EQ(control.inter_ad_capping_time, c.expected) << c.remote;
        // PlayerPrefs still holds the previous row's number until the fetch writes a new one.
        // Neighbouring rows expect different numbers, so a skipped write would show.
        EXPECT_EQ(PlayerPrefs::GetInt("inter_ad_capping_time"), c.expected) << c.remote;
        engine::Object::DestroyImmediate(object);
    }
}

TEST_F(RemoteConfigControlTest, ThrottledFetchLogsItsEndAndChangesNothing) {
    using namespace std::chrono;
    // 2026-12-23 08:00:00 UTC
    const engine::UtcTime until{sys_days{year{2026} / 12 / 23} + hours{8}};
    Remote().SetOutcome(RemoteConfigService::Outcome::Throttled, until);
    ASSERT_TRUE(Remote().SetTemplateJson(R"({"inter_ad_capping_time": 40})"));
    // The number tells its source: 18 is cached, 40 is remote and 12 is the default.
    PlayerPrefs::SetInt("inter_ad_capping_time", 18);
    LogCapture log;
    RemoteConfigControl& control = StartRun();
    Frames(4);
    EXPECT_TRUE(log.Contains("Fetch throttled until 2026-12-23 08:00:00 UTC"));
    EXPECT_FALSE(log.Contains("Remote data loaded"));
    EXPECT_EQ(control.inter_ad_capping_time, 18);
    EXPECT_EQ(PlayerPrefs::GetInt("inter_ad_capping_time"), 18);
    EXPECT_EQ(fetchDone, 1);
}

TEST_F(RemoteConfigControlTest, UnsuccessfulFetchesLeaveTheCachedValues) {
    struct Case {
        RemoteConfigService::Outcome outcome;
        const char* logged;
    };
    const Case cases[] = {
        {RemoteConfigService::Outcome::Failure, "Fetch failed for unknown reason"},
        {RemoteConfigService::Outcome::Throttled, "Fetch throttled until "},
        {RemoteConfigService::Outcome::Pending, "Latest Fetch call still pending."},
    };
    for (const Case& c : cases) {
        RemoteConfigService::ResetInstance();
        PlatformServices::ResetInstance();
        PlayerPrefs::Discard();
        PlayerPrefs::SetInt("inter_ad_capping_time", 18);
        PlayerPrefs::SetInt("rate_on_off", 1);
        PlayerPrefs::SetString("mrec_ad_id", "cached0000000000");
        // The expected text of the throttled row stops short of the time, so the exact format is
        // checked only in the test above.
        Remote().SetOutcome(c.outcome, engine::UtcTime{std::chrono::hours{1}});
        ASSERT_TRUE(Remote().SetTemplateJson(
            R"({"inter_ad_capping_time": 40, "rate_on_off": false, "mrec_ad_id": "remote"})"));
        // The counter belongs to the fixture and still holds the previous row's event.
        fetchDone = 0;
        LogCapture log;
        RemoteConfigControl& control = StartRun();
        Frames(4);
        EXPECT_TRUE(log.Contains(c.logged)) << c.logged;
        EXPECT_FALSE(log.Contains("Remote data loaded")) << c.logged;
        EXPECT_EQ(fetchDone, 1) << c.logged;
        EXPECT_EQ(control.inter_ad_capping_time, 18) << c.logged;
        EXPECT_TRUE(control.rate_on_off) << c.logged;
        EXPECT_EQ(control.mrec_ad_id, "cached0000000000") << c.logged;
        EXPECT_EQ(PlayerPrefs::GetInt("inter_ad_capping_time"), 18) << c.logged;
        // Both objects must go before the next StartRun: a FirebaseManager still alive would make
        // the new one remove itself.
        engine::Object::DestroyImmediate(*engine::GameObject::FindByPath("RemoteConfig"));
        engine::Object::DestroyImmediate(*engine::GameObject::FindByPath("Firebase"));
    }
}

TEST_F(RemoteConfigControlTest, SuccessfulFetchIsCachedUnderBareKeysForTheNextRun) {
    // Mixes remote values to be cached (30.9 is stored as 30, false as 0) with local-only keys
    // that must be ignored. Keys left out, such as level_show_rate, test what happens without a
    // remote value.
    ASSERT_TRUE(Remote().SetTemplateJson(R"({
        "inter_ad_capping_time": 30.9, "mrec_ad_capping_time": 45, "open_ad_on_off": false,
        "rate_on_off": true, "mrec_ad_id": "00112233445566ff", "ads_on_off": false,
        "collap_on_off": 0, "reload_time": 99, "toast_on_off": false})"));
    PlayerPrefs::SetInt("reload_time", 20);
    PlayerPrefs::SetInt("level_show_rate", 8);
    LogCapture log;
    RemoteConfigControl& control = StartRun();
    Frames(4);
    EXPECT_TRUE(log.Contains("Remote data loaded and ready (last fetch time "));
    EXPECT_TRUE(log.Contains(LogLevel::Error, "===== OPEN AD False"));
    EXPECT_EQ(fetchDone, 1);

    struct Stored {
        const char* key;
        int value;
    };
    // inter_ad_on_off is neither in the template nor stored beforehand, so its 1 shows that a
    // successful fetch also writes defaults into the cache.
    const Stored ints[] = {
        {"inter_ad_capping_time", 30},
        {"mrec_ad_capping_time", 45},
        {"open_ad_on_off", 0},
        {"rate_on_off", 1},
        {"ads_on_off", 0},
        {"inter_ad_on_off", 1},
        // A key the template lacks keeps its cached value.
        {"level_show_rate", 8},
        // Local-only keys are never changed remotely.
        {"collap_on_off", 1},
        {"reload_time", 20},
        {"toast_on_off", 1},
    };
    for (const Stored& s : ints) {
        // The fallback of -100 matches no expected value, so a key that was never written fails
        // the check.
        EXPECT_EQ(PlayerPrefs::GetInt(s.key, -100), s.value) << s.key;
    }
    EXPECT_EQ(PlayerPrefs::GetString("mrec_ad_id"), "00112233445566ff");
    EXPECT_EQ(PlayerPrefs::GetString("open_ad_id"), AdConfig::OpenAdId);
    EXPECT_FALSE(PlayerPrefs::HasKey("playerpref_remote_config_inter_ad_capping_time"));
    EXPECT_EQ(control.inter_ad_capping_time, 30);

    // Next run, offline: once the platform check passes the readers see the fetched values.
    ASSERT_TRUE(PlayerPrefs::Save());
    // Discard drops the copy in memory, so the next run must read what Save wrote to disk, as
    // after a restart.
    PlayerPrefs::Discard();
    engine::Object::DestroyImmediate(*engine::GameObject::FindByPath("RemoteConfig"));
    engine::Object::DestroyImmediate(*engine::GameObject::FindByPath("Firebase"));
    // With this fetch failing, 30 and 45 can only come from the cache; the defaults would give 12
    // and 15.
    Remote().SetOutcome(RemoteConfigService::Outcome::Failure);
    RemoteConfigControl& next = StartRun();
    Frames(4);
    EXPECT_EQ(next.inter_ad_capping_time, 30);
    EXPECT_EQ(next.mrec_ad_capping_time, 45);
    EXPECT_FALSE(next.open_ad_on_off);
    EXPECT_EQ(next.mrec_ad_id, "00112233445566ff");
    EXPECT_EQ(next.level_show_rate, 8);
}

TEST_F(RemoteConfigControlTest, UnavailableServicesNeverInitialiseAfterSixtyChecks) {
    Platform().SetAvailability(DependencyStatus::UnavailableOther);
    LogCapture log;
    RemoteConfigControl& control = StartRun();

    // Game time stands still (consent step): no checks pass then.
    Frames(1);
    const int before = Platform().CheckCount();
    // The retry timer runs on scaled game time, so five seconds of frames at scale 0 add no check.
    engine::Time::SetTimeScale(0.0f);
    Seconds(5);
    EXPECT_EQ(Platform().CheckCount(), before);
    engine::Time::SetTimeScale(1.0f);

    // Checks come once per game second and end with the sixtieth, when the manager's time reaches
    // 60. Running 75 seconds goes well past that point, so a further check would be counted.
    Seconds(75);
    FirebaseManager& manager = *FirebaseManager::instance;
    EXPECT_EQ(Platform().CheckCount(), 60);
    EXPECT_FLOAT_EQ(manager.time, 60.0f);
    EXPECT_FALSE(manager.isInitialized);
    EXPECT_EQ(manager.dependencyStatus, DependencyStatus::UnavailableOther);
    EXPECT_EQ(
        log.Count(LogLevel::Error, "Could not resolve all Firebase dependencies: UnavailableOther"),
        60u);
    EXPECT_FALSE(log.Contains("Fetching data..."));
    EXPECT_FALSE(Platform().HasDefaultApp());
    // Without a passed check neither the cache nor the defaults are loaded, so the start values
    // stay.
    EXPECT_EQ(control.inter_ad_capping_time, 25);
    EXPECT_EQ(control.mrec_ad_capping_time, 90);
    EXPECT_EQ(fetchDone, 0);
}

TEST_F(RemoteConfigControlTest, ServicesComingUpLateStartTheConfigurationOnce) {
    Platform().SetAvailability(DependencyStatus::UnavailableUpdating);
    RemoteConfigControl& control = StartRun();
    // Checks fall at about 0, 1 and 2 seconds, which makes three. The fourth, near 3 seconds, is
    // the first to see Available.
    Seconds(2.5);
    EXPECT_EQ(Platform().CheckCount(), 3);
    Platform().SetAvailability(DependencyStatus::Available);
    Seconds(1);
    FirebaseManager& manager = *FirebaseManager::instance;
    EXPECT_TRUE(manager.isInitialized);
    EXPECT_TRUE(Platform().HasDefaultApp());
    Seconds(10);
    EXPECT_EQ(Platform().CheckCount(), 4) << "no check after the services are ready";
    EXPECT_EQ(fetchDone, 1);
    EXPECT_EQ(control.inter_ad_capping_time, 12);
}

TEST_F(RemoteConfigControlTest, AnAnswerPerCheckFromTheValueFileIsRetriedEverySecond) {
    // The list supplies one answer per check, in order, and passing the platform object lets the
    // template reach it. The fourth check, about three seconds in, is therefore the first to pass.
    ASSERT_TRUE(Remote().SetTemplateJson(
        R"({"inter_ad_capping_time": 9, "_service": {"dependency":
            ["UnavailableUpdating", "UnavailableUpdating", "UnavailableMissing", "Available"]}})",
        "test", &Platform()));
    LogCapture log;
    RemoteConfigControl& control = StartRun();
    Frames(1);
    EXPECT_EQ(Platform().CheckCount(), 1);
    Seconds(1.0);
    EXPECT_EQ(Platform().CheckCount(), 2);
    EXPECT_EQ(control.inter_ad_capping_time, 25) << "nothing before the services are ready";
    Seconds(3.0);
    EXPECT_EQ(Platform().CheckCount(), 4);
    EXPECT_TRUE(FirebaseManager::instance->isInitialized);
    EXPECT_EQ(control.inter_ad_capping_time, 9);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Could not resolve all Firebase dependencies: UnavailableUpdating"),
              2u);
    EXPECT_EQ(log.Count(LogLevel::Error,
                        "Could not resolve all Firebase dependencies: UnavailableMissing"),
              1u);
    Seconds(5.0);
    EXPECT_EQ(Platform().CheckCount(), 4);
    EXPECT_EQ(fetchDone, 1);
}

TEST_F(RemoteConfigControlTest, SecondFirebaseManagerRemovesItself) {
    StartRun();
    auto& second = engine::GameObject::Create("Firebase2");
    second.AddComponent<FirebaseManager>();
    StepFrames(1);
    // The whole object goes, not just the component, and instance still refers to the first
    // manager.
    EXPECT_EQ(engine::GameObject::FindByPath("Firebase2"), nullptr);
    EXPECT_EQ(FirebaseManager::instance->GetGameObject().GetName(), "Firebase");
}

}  // namespace
