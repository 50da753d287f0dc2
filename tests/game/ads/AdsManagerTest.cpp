// The ad controller over the simulated SDKs: the interstitial decision and its interval, debug
// mode, "done_ads", load retries, the collapsible MREC, the rewarded flow and revenue reports.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobIntertitialAds.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "tests/game/ads/AdTestKit.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace {

using services::AdFormat;
using services::MediationSdk;

// The fixture puts an AdsManager, its remote settings, analytics and the direct interstitial on
// one object, over simulated SDKs that answer as the clock is stepped. A test sets fill rates or
// failures first, starts the SDKs, then asks for an ad and steps until it shows, closes or is paid
// out. Results are read from three sides: the simulation's screen, the callbacks handed in, and
// the events recorded by analytics and attribution.
class AdsManagerTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        engine::Application::ClearRemembered();
        // Events stay in memory, where the tests read them; nothing is written to disk. The
        // services are process-wide, so TearDown turns writing on again.
        services::AnalyticsService::Instance().SetWriteFile(false);
        services::AnalyticsService::Instance().ClearEvents();
        services::AttributionService::Instance().SetWriteFile(false);
        services::AttributionService::Instance().Clear();
        // A static flag, so one left set by an earlier test would make the checks on it
        // meaningless.
        AppOpenAdManager::ResumeFromAds = false;
        engine::GameObject& services = engine::GameObject::Create("Services");
        ads = &services.AddComponent<AdsManager>();
        config = &services.AddComponent<RemoteConfigControl>();
        services.AddComponent<AnalyticsManager>();
        direct = &services.AddComponent<AdmobIntertitialAds>();
        ads->AdmobIntertitial = *direct;
    }
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        // The engine goes first and the records are cleared after it, so events sent while objects
        // are being torn down do not reach the next test.
        EngineTest::TearDown();
        engine::PlayerPrefs::Discard();
        engine::Application::ClearRemembered();
        services::AnalyticsService::Instance().ClearEvents();
        services::AnalyticsService::Instance().SetWriteFile(true);
        services::AttributionService::Instance().Clear();
        services::AttributionService::Instance().SetWriteFile(true);
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    void Step(double seconds) { StepSeconds(seconds); }
    std::function<void(double)> Stepper() {
        return [this](double s) { Step(s); };
    }
    // Starts the mediation SDK with every format filling, or not `empty`, and lets them load.
    void StartMediation(std::vector<AdFormat> empty = {}) {
        // Set before the start, because the first load follows from it; a rate of 0 makes that
        // load come back empty.
        for (AdFormat format : empty) {
            kivo::test::AdSdkScope::Sim().SetFillRate(format, 0.0);
        }
        ads->InitAds();
        // Start-up takes 0.2 s, the set-up delay 1 s and a load 0.5 s, together 1.7 s, so loads
        // that fill are done within these 2 s.
        Step(2.0);
    }
    static std::optional<AdFormat> OnScreen() {
        return kivo::test::AdSdkScope::Sim().FullScreenFormat();
    }
    static void CloseAd() { kivo::test::AdSdkScope::Sim().CloseFullScreen(); }
    // Placements of the ad events named `name`, oldest first.
    static std::vector<std::string> AdEvents(const std::string& name) {
        std::vector<std::string> placements;
        for (const auto& event : services::AnalyticsService::Instance().Events()) {
            // The placement is the first parameter and must hold a string: std::get throws if it
            // holds a number. Events without parameters are passed over.
            if (event.name == name && !event.parameters.empty()) {
                placements.push_back(std::get<std::string>(event.parameters[0].value));
            }
        }
        return placements;
    }
    static bool Has(const std::vector<std::string>& list, const std::string& item) {
        return std::find(list.begin(), list.end(), item) != list.end();
    }

    // Built before SetUp creates the manager and destroyed after TearDown, so the manager meets
    // fresh SDKs and the next test does not inherit this one's.
    kivo::test::AdSdkScope adSdks;
    engine::UiSystem ui{Engine()};
    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
    AdmobIntertitialAds* direct = nullptr;
};

// ---- the interstitial decision ----

struct DecisionCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and made of
    // letters and digits.
    const char* name;
    bool isDebug;
    bool interOn;
    bool loadingDone;
    bool mediatedReady;
    bool directReady;
    // Applied just before the call, by starting the interval that a closed ad would start.
    bool intervalRunning;
    bool ignoreInterval;
    std::optional<AdFormat> shown;  // nothing: the continuation runs at once
    // False in the rows for debug mode and the remote switch. A request that fails on the loading
    // screen, the interval or an empty stock has its placement recorded all the same.
    bool placementRecorded;
    // The native interstitial has an ad in stock; it is the one expected on screen.
    bool nativeReady = false;
    // When this is true `shown` stays empty, because the native ad is drawn by the game and the
    // simulated SDKs have nothing on screen.
    bool nativeShown = false;
    // Lets the native ad pass a running interval. It is separate from ignoreInterval, which speaks
    // for the mediated and direct formats.
    bool ignoreNativeInterval = true;
};

// Values follow the order of the fields, and rows that stop early take the defaults for the native
// ones. Take the native ad held back by the interval: it is in stock, but the interval runs and
// ignoreNativeInterval is false, so it is passed over; ignoreInterval is true, so the mediated ad
// shows. With both flags false nothing shows and the game goes on at once.
const DecisionCase DecisionCases[] = {
    {"MediatedFirst", false, true, true, true, true, false, false, AdFormat::Interstitial, true},
    {"DirectWhenNoMediated", false, true, true, false, true, false, false,
     AdFormat::DirectInterstitial, true},
    {"NothingReady", false, true, true, false, false, false, false, std::nullopt, true},
    {"IntervalRunning", false, true, true, true, true, true, false, std::nullopt, true},
    {"BackIgnoresTheInterval", false, true, true, true, false, true, true, AdFormat::Interstitial,
     true},
    {"DirectIgnoresTheIntervalToo", false, true, true, false, true, true, true,
     AdFormat::DirectInterstitial, true},
    {"NoLoadingScreenYet", false, true, false, true, true, false, false, std::nullopt, true},
    {"SwitchedOffRemotely", false, false, true, true, true, false, false, std::nullopt, false},
    {"DebugShowsNothing", true, true, true, true, true, false, false, std::nullopt, false},
    {"NativeBeforeEveryOther", false, true, true, true, true, false, false, std::nullopt, true,
     true, true},
    {"NativeSkipsTheRunningInterval", false, true, true, true, true, true, false, std::nullopt,
     true, true, true},
    {"NativeHonoursTheIntervalWhenAsked", false, true, true, true, true, true, false, std::nullopt,
     true, true, false, false},
    {"MediatedAfterANativeHeldBackByTheInterval", false, true, true, true, true, true, true,
     AdFormat::Interstitial, true, true, false, false},
    {"NativeWaitsForTheLoadingScreen", false, true, false, true, true, false, false, std::nullopt,
     true, true, false},
    {"NativeSwitchedOffRemotely", false, false, true, true, true, false, false, std::nullopt, false,
     true, false},
    {"NativeInDebugShowsNothing", true, true, true, true, true, false, false, std::nullopt, false,
     true, false},
};

// AdsManagerTest already derives from testing::Test, so just the parameter interface is added;
// TestWithParam would bring in a second test base.
class InterstitialDecisionTest : public AdsManagerTest,
                                 public ::testing::WithParamInterface<DecisionCase> {};

TEST_P(InterstitialDecisionTest, ShowsTheFirstReadyFormatAndContinuesOnceItHasGone) {
    const DecisionCase& c = GetParam();
    // The native interstitial over a source that fills when told to.
    auto nativeSource = std::make_shared<kivo::test::FakeNativeSource>();
    Kivo::Runtime::NativeAdSource::SetDefault(nativeSource);
    // A destructor resets the default source on each way out, including the early returns and a
    // failed ASSERT.
    struct ResetSource {
        ~ResetSource() { Kivo::Runtime::NativeAdSource::SetDefault(nullptr); }
    } resetSource;
    auto& native = engine::GameObject::Create("Native").AddComponent<AdmobNativeIntertitial>();
    engine::GameObject& nativeContent =
        engine::GameObject::Create<engine::RectTransform>("objContent");
    native.objContent = nativeContent;
    // The timer text sits in a group of its own, as in the full template, where the whole group
    // disappears once the countdown is over.
    native.tmpTimer = nativeContent.CreateChild<engine::RectTransform>("groupTimer")
                          .CreateChild<engine::RectTransform>("tmpTimer")
                          .AddComponent<engine::Text>();
    native.btnClose =
        nativeContent.CreateChild<engine::RectTransform>("btnClose").AddComponent<engine::Button>();
    nativeContent.SetActive(false);
    ads->nativeIntertitial = native;
    std::vector<AdFormat> empty;
    if (!c.mediatedReady) {
        empty.push_back(AdFormat::Interstitial);
    }
    if (!c.directReady) {
        // The direct format has its own start, InitAdmob below, and its fill rate has to be set
        // before that call.
        adSdks.Sim().SetFillRate(AdFormat::DirectInterstitial, 0.0);
    }
    StartMediation(empty);
    ads->InitAdmob();
    Step(1.0);
    if (c.nativeReady) {
        // Answers the request made when the native ad component started up, so none is made here.
        nativeSource->Succeed(kivo::test::MakeNativeAd("Stocked"));
        Step(0.1);
    }
    // Confirms that the scene matches the row. Without this, a row could pass because an ad had
    // failed to load and not because of the decision under test.
    ASSERT_EQ(native.IsNativeReady(), c.nativeReady);
    ASSERT_EQ(ads->CheckLoadSDK(), c.mediatedReady);
    ASSERT_EQ(direct->IsCanShowInterstitial(), c.directReady);
    if (c.loadingDone) {
        ads->SetDone();
    }
    if (c.intervalRunning) {
        // Started after the loading steps, which would otherwise use up several seconds of the
        // interval.
        ads->SetAdsInterval();
    }
    // Set once the ads have loaded, so the debug and switched-off rows show that ads which are
    // ready are refused.
    ads->isDebug = c.isDebug;
    config->inter_ad_on_off = c.interOn;

    int continued = 0;
    int hasAd = 0;
    ads->ShowAdUnit([&] { ++continued; }, "choose_mode", [&] { ++hasAd; }, c.ignoreNativeInterval,
                    c.ignoreInterval);
    // Read before the clock moves: the placement is stored during the call itself.
    EXPECT_EQ(AdsManager::forceAdsPosition, c.placementRecorded ? "choose_mode" : "");
    if (c.nativeShown) {
        Step(0.2);
        EXPECT_TRUE(native.IsShowing());
        EXPECT_FALSE(OnScreen().has_value()) << "one interstitial at a time";
        EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
        EXPECT_EQ(hasAd, 0) << "hasAd belongs to the mediated and direct formats";
        EXPECT_EQ(continued, 0) << "the game waits for the ad";
        // Closes the ad directly, without waiting for its 3 s countdown, which does not matter to
        // the decision.
        native.CloseNativeIntertitial();
        Step(0.2);
        EXPECT_EQ(continued, 1);
        EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
        EXPECT_FALSE(ads->DoneAdsInterval()) << "the close starts the interval";
        // Time enough for a second, late continuation to show itself.
        Step(5.0);
        EXPECT_EQ(continued, 1);
        return;
    }
    EXPECT_FALSE(native.IsShowing());
    if (!c.shown) {
        // No step has been made since the call, so the continuation must have run inside it.
        EXPECT_EQ(continued, 1) << "nothing to show: the game goes on at once";
        EXPECT_EQ(hasAd, 0);
        Step(0.5);
        EXPECT_FALSE(OnScreen().has_value());
        EXPECT_EQ(continued, 1);
        return;
    }
    // The callback and the resume flag are both due before the ad appears; the flag marks that the
    // app is being covered by an ad of its own, and the close clears it.
    EXPECT_EQ(hasAd, 1);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    Step(0.2);
    EXPECT_EQ(OnScreen(), c.shown);
    EXPECT_EQ(continued, 0) << "the game waits for the ad";
    CloseAd();
    Step(0.2);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_FALSE(ads->DoneAdsInterval()) << "the close starts the interval";
    Step(5.0);
    EXPECT_EQ(continued, 1);
}

INSTANTIATE_TEST_SUITE_P(Formats, InterstitialDecisionTest, ::testing::ValuesIn(DecisionCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdsManagerTest, AFailedShowContinuesTheGameAsIfTheAdHadClosed) {
    // Loads still succeed and just the display fails, so the manager gets as far as trying to show
    // the ad.
    adSdks.Sim().InjectShowFailure(AdFormat::Interstitial, services::AdFailure::InternalError);
    StartMediation();
    ads->SetDone();
    int continued = 0;
    ads->ShowAdUnit([&] { ++continued; }, "replay", nullptr, true, false);
    Step(0.2);
    EXPECT_FALSE(OnScreen().has_value());
    EXPECT_EQ(continued, 1);
    EXPECT_TRUE(Has(AdEvents("ad_inter_fail"), "InterstitialAdShowFailedEvent"));
    // It loads again 0.5 s later.
    Step(1.2);
    // The wait of 0.5 s and the load latency of 0.5 s make 1 s, inside the 1.2 s just stepped. The
    // injected failure concerned the show, so the new load succeeds.
    EXPECT_TRUE(ads->CheckLoadSDK());
}

TEST_F(AdsManagerTest, TheSharedIntervalKeepsTheNextAdBackButBackIgnoresIt) {
    // Set before the first ad closes, because the close starts the interval with the length
    // configured at that moment.
    config->inter_ad_capping_time = 12;
    StartMediation();
    ads->SetDone();
    int continued = 0;
    ads->ShowAdUnit([&] { ++continued; }, "choose_mode", nullptr, true, false);
    Step(0.2);
    ASSERT_EQ(OnScreen(), AdFormat::Interstitial);
    adSdks.Sim().ClickFullScreen();
    Step(0.1);
    EXPECT_EQ(AdEvents("ad_inter_click"),
              std::vector<std::string>{"InterstitialAdClickEvent_choose_mode"});
    CloseAd();
    Step(5.0);  // the next ad has loaded meanwhile
    // Proves that an ad was ready, so the refusal that follows can come only from the interval.
    ASSERT_TRUE(ads->CheckLoadSDK());
    ads->ShowAdUnit([&] { ++continued; }, "choose_mode", nullptr, true, false);
    EXPECT_EQ(continued, 2) << "5 s into a 12 s interval: no ad";
    ads->ShowAdUnit([&] { ++continued; }, "back", nullptr, true, true);
    Step(0.2);
    EXPECT_EQ(OnScreen(), AdFormat::Interstitial);
    // Still 2: this continuation belongs to an ad on screen and waits for its close.
    EXPECT_EQ(continued, 2);
    CloseAd();
    Step(0.2);
    EXPECT_EQ(continued, 3);
}

TEST_F(AdsManagerTest, IntervalRunsOnGameTimeAndRestartsInFull) {
    config->inter_ad_capping_time = 12;
    ads->SetAdsInterval();
    EXPECT_FALSE(ads->DoneAdsInterval());

    // Frozen game time (a full-screen ad) does not count.
    engine::Time::SetTimeScale(0.0f);
    // 20 s of real time would finish a 12 s interval if it were not tied to game time.
    StepSeconds(20);
    EXPECT_FALSE(ads->DoneAdsInterval());
    engine::Time::SetTimeScale(1.0f);

    StepSeconds(9);
    // 3 s before the end: a whole new interval, read anew; the old timer is gone.
    config->inter_ad_capping_time = 15;
    ads->SetAdsInterval();
    // The old interval had 3 s left and would have ended during these 14 s. The new one ends at 15
    // s, between this check and the one at 15.1 s.
    StepSeconds(14);
    EXPECT_FALSE(ads->DoneAdsInterval());
    StepSeconds(1.1);
    EXPECT_TRUE(ads->DoneAdsInterval());
}

TEST_F(AdsManagerTest, DebugModeShowsNothingAndContinuesAtOnce) {
    // Set before the start here, unlike in the decision table, so start-up itself runs in debug
    // mode and must not create a banner.
    ads->isDebug = true;
    StartMediation();
    ads->SetDone();
    int continued = 0;
    ads->ShowAdUnit([&] { ++continued; }, "select_theme", nullptr, true, true);
    EXPECT_EQ(continued, 1);
    ads->ShowRewardVideo([&] { ++continued; }, "unlock item");
    EXPECT_EQ(continued, 2) << "a debug build grants the reward at once";
    ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    ads->ShowMRECsBottom(true);
    ads->ShowMrecCollap(true);
    Step(1.0);
    EXPECT_FALSE(OnScreen().has_value());
    // The banner must not even have been created, whereas the MREC is only required to be out of
    // sight.
    EXPECT_FALSE(MediationSdk::Instance().Banner(ads->BannerAdUnitId).exists);
    EXPECT_FALSE(MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible);
    // An empty continuation is allowed.
    ads->ShowAdUnit(nullptr, "back", nullptr, true, true);
}

TEST_F(AdsManagerTest, DoneCounterGrowsAndPersists) {
    EXPECT_FALSE(ads->IsDone());
    ads->SetDone();
    EXPECT_TRUE(ads->IsDone());
    // Drops what is held in memory, so the value read next exists only if SetDone saved it.
    engine::PlayerPrefs::Discard();  // what the next launch reads from disk
    EXPECT_EQ(engine::PlayerPrefs::GetInt("done_ads"), 1);
    EXPECT_FALSE(ads->IsNoAds());
}

TEST_F(AdsManagerTest, SecondManagerRemovesItself) {
    engine::GameObject::Create("AdsManager2").AddComponent<AdsManager>();
    // The surplus manager's removal takes effect with the frame, so its object is looked up after
    // one step.
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::FindByPath("AdsManager2"), nullptr);
    EXPECT_EQ(AdsManager::instance.Get(), ads);
}

TEST_F(AdsManagerTest, ABannerAskedForBeforeTheSdkStartedShowsOnceCreated) {
    // The SDK has no banner yet, so the manager has to remember the request until start-up creates
    // one.
    ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    StartMediation();
    EXPECT_TRUE(MediationSdk::Instance().Banner(ads->BannerAdUnitId).visible);
    ads->HideBanner();
    EXPECT_FALSE(MediationSdk::Instance().Banner(ads->BannerAdUnitId).visible);
    config->banner_ad_on_off = false;
    // With the switch off the call is ignored and the hidden banner stays hidden.
    ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    EXPECT_FALSE(MediationSdk::Instance().Banner(ads->BannerAdUnitId).visible);
}

// ---- load retries ----

TEST_F(AdsManagerTest, FailedLoadsRetryAfterGrowingDelaysAndASuccessResetsThem) {
    // The delay is 2 to the power of the number of failures, with the power held at 6: three
    // failures give 8 s, six give 64 s, and seven still give 64 s.
    const float expected[] = {2, 4, 8, 16, 32, 64, 64, 64};
    for (int n = 1; n <= 8; ++n) {
        EXPECT_EQ(AdsManager::RetryDelaySeconds(n), expected[n - 1]) << n << " failures";
    }

    for (int i = 0; i < 3; ++i) {
        // Each injected failure is used up by one load, so the fourth load succeeds.
        adSdks.Sim().InjectLoadFailure(AdFormat::Interstitial, services::AdFailure::NoFill);
    }
    std::vector<double> failedAt;
    std::optional<double> loadedAt;
    MediationSdk::Instance().InterstitialEvents.LoadFailed.AddListener(
        [&](const std::string&, const services::MediatedAdError&) {
            failedAt.push_back(Clock().Now());
        });
    MediationSdk::Instance().InterstitialEvents.Loaded.AddListener(
        [&](const std::string&, const services::MediatedAdInfo&) { loadedAt = Clock().Now(); });
    ads->InitAds();
    // The first failure comes about 1.7 s after the start, the next ones near 4.2 s and 8.7 s, and
    // the load succeeds near 17.2 s, inside these 20 s.
    Step(20.0);
    ASSERT_EQ(failedAt.size(), 3u);
    ASSERT_TRUE(loadedAt.has_value());
    // Each try takes the 0.5 s latency after its delay.
    EXPECT_NEAR(failedAt[1] - failedAt[0], 2.5, 0.05);
    EXPECT_NEAR(failedAt[2] - failedAt[1], 4.5, 0.05);
    EXPECT_NEAR(*loadedAt - failedAt[2], 8.5, 0.05);
    // Zero again, so the failure provoked below counts as the first of a new run.
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);

    // After the success, the next failure waits 2 s again.
    adSdks.Sim().InjectLoadFailure(AdFormat::Interstitial, services::AdFailure::NoFill);
    ads->SetDone();
    ads->ShowAdUnit(nullptr, "replay", nullptr, true, false);
    Step(0.2);
    CloseAd();
    // Long enough for the reload after the close to fail, but shorter than the 2 s wait before its
    // retry, so exactly one new failure is on record.
    Step(1.5);
    ASSERT_EQ(failedAt.size(), 4u);
    EXPECT_EQ(ads->interstitialRetryAttempt, 1);
    EXPECT_FALSE(ads->CheckLoadSDK());
    // Covers the 2 s delay and the 0.5 s latency. A counter that had not been reset would wait 16
    // s and miss this check.
    Step(2.6);
    EXPECT_TRUE(ads->CheckLoadSDK());
}

TEST_F(AdsManagerTest, AnInterstitialLoadBeforeTheSdkHasStartedIsRetried) {
    ads->LoadInterstitial();
    // The early request counts as a failed load, which is what schedules another try; the SDK must
    // not be started by it.
    EXPECT_EQ(ads->interstitialRetryAttempt, 1);
    EXPECT_FALSE(MediationSdk::Instance().IsStarted());
    ads->InitAds();
    Step(2.5);
    EXPECT_TRUE(ads->CheckLoadSDK());
    EXPECT_EQ(ads->interstitialRetryAttempt, 0);
}

// ---- the collapsible MREC ----

class CollapsibleMrecTest : public AdsManagerTest {
  protected:
    // Adds the frame and close button that surround the collapsible MREC, with short, known times:
    // up for 6 s, then held back for 15 s. The SDKs are started here, so both banner and MREC are
    // loaded when a test begins.
    void SetUp() override {
        AdsManagerTest::SetUp();
        engine::GameObject& frame = engine::GameObject::Create<engine::RectTransform>("Frame");
        close = &frame.CreateChild<engine::RectTransform>("Close").AddComponent<engine::Button>();
        ads->objMrecColapp = frame;
        ads->btnCloseMrecCollap = *close;
        frame.SetActive(false);
        config->mrec_collap_life_time = 6;
        config->mrec_ad_capping_time = 15;
        StartMediation();
        banner = ads->BannerAdUnitId;
    }
    // Asks the SDK, while FrameUp asks the game's own object. The two are switched separately, so
    // the tests check that they agree.
    [[nodiscard]] bool MrecUp() const {
        return MediationSdk::Instance().Mrec(ads->MrecAdUnitId).visible;
    }
    [[nodiscard]] bool BannerUp() const { return MediationSdk::Instance().Banner(banner).visible; }
    [[nodiscard]] bool FrameUp() const { return ads->objMrecColapp->ActiveSelf(); }

    engine::Button* close = nullptr;
    std::string banner;
};

TEST_F(CollapsibleMrecTest, UpForItsLifeThenTheBannerForTheCappingThenUpAgain) {
    ads->ShowMrecCollap(false);
    EXPECT_TRUE(FrameUp());
    EXPECT_TRUE(MrecUp());
    EXPECT_FALSE(BannerUp());
    Step(5.9);
    EXPECT_TRUE(MrecUp());
    // 6.1 s in all: the 6 s life is over, and the collapse has brought the banner back and started
    // the 15 s interval.
    Step(0.2);
    EXPECT_FALSE(FrameUp());
    EXPECT_FALSE(MrecUp());
    EXPECT_TRUE(BannerUp());
    // A request during the MREC interval, with the banner already up, changes nothing.
    ads->ShowMrecCollap(false);
    EXPECT_FALSE(MrecUp());
    EXPECT_TRUE(BannerUp());
    // About 14.9 s after the collapse, still inside the interval; the next 0.3 s crosses its end
    // and the MREC returns without a new request. The request made in between must not have
    // restarted the wait.
    Step(14.8);
    EXPECT_FALSE(MrecUp());
    Step(0.3);
    EXPECT_TRUE(FrameUp());
    EXPECT_TRUE(MrecUp());
    EXPECT_FALSE(BannerUp());

    // The close button collapses it at once; the life timer it cancels does nothing later.
    StepFrames(1);
    close->onClick.Invoke();
    EXPECT_FALSE(FrameUp());
    EXPECT_TRUE(BannerUp());
    // Longer than the 6 s life but shorter than the 15 s interval, so neither the cancelled timer
    // nor a regular return may change anything here.
    Step(10.0);
    EXPECT_FALSE(MrecUp());
}

TEST_F(CollapsibleMrecTest, SwitchedOffItShowsTheBannerAndNeverTheFrame) {
    config->mrec_ad_on_off = false;
    // The request falls back to the banner instead of leaving the place empty.
    ads->ShowMrecCollap(true);
    EXPECT_TRUE(BannerUp());
    EXPECT_FALSE(FrameUp());
    EXPECT_FALSE(MrecUp());
}

TEST_F(CollapsibleMrecTest, AStaleCollapseLeavesADialogsOwnMrecUp) {
    ads->ShowMrecCollap(false);
    Step(2.0);
    // A dialog opens: it gives the collapsible MREC up and shows the MREC for itself.
    ads->HideMrecCollap(true, false);
    ads->ShowMRECsBottom(true);
    // 7 s after the MREC went up, past its 6 s life. A timer that had survived would hide the MREC
    // the dialog is now using.
    Step(5.0);  // the old life timer ends meanwhile
    EXPECT_TRUE(MrecUp());
    EXPECT_FALSE(BannerUp());
    // The dialog closes as the screens do.
    ads->HideMRECs(true);
    ads->ShowMrecCollap(false);
    // About 5 s of the 15 s interval have gone, so the banner takes the place.
    EXPECT_TRUE(BannerUp());
    EXPECT_FALSE(MrecUp()) << "the MREC interval started by that collapse still runs";
}

// ---- the rewarded flow ----

TEST_F(AdsManagerTest, AWatchedVideoGrantsTheRewardAndReportsIt) {
    // SetDone is not called: unlike an interstitial, a rewarded video does not wait for the
    // loading screen.
    StartMediation();
    int granted = 0;
    ads->ShowRewardVideo([&] { ++granted; }, "unlock item");
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    Step(0.2);
    ASSERT_EQ(OnScreen(), AdFormat::Rewarded);
    // Earns the reward but leaves the video open, so the payout can be checked apart from the
    // close.
    adSdks.Sim().FinishCountdown();
    Step(0.1);
    EXPECT_EQ(granted, 0) << "the reward waits 0.2 s of real time";
    Step(0.2);
    EXPECT_EQ(granted, 1);
    CloseAd();
    Step(0.2);
    // The close must not pay a second time.
    EXPECT_EQ(granted, 1);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_FALSE(ads->DoneAdsInterval());
    const auto rewardEvents = AdEvents("reward_ad");
    const std::vector<std::string> expected = {
        "RewardedVideoAdDisplayedEvent", "RewardedVideoAdRewardedEvent",
        "RewardedVideoAdRewardedEvent_unlock item", "RewardedVideoAdDismissedEvent"};
    // Compares the whole list, so a missing, repeated or reordered event fails the test.
    EXPECT_EQ(rewardEvents, expected);
    EXPECT_EQ(AdEvents("ads_reward_show"),
              std::vector<std::string>{"RewardedVideoAdShowEvent_unlock item"});
}

TEST_F(AdsManagerTest, AVideoClosedEarlyGrantsNothingNotEvenThroughTheNextInterstitial) {
    StartMediation();
    ads->SetDone();
    int granted = 0;
    ads->ShowRewardVideo([&] { ++granted; }, "");
    Step(0.2);
    // Closed without finishing the countdown, so no reward was earned. The pending reward callback
    // has to be dropped here, or a later ad could still run it.
    CloseAd();
    Step(0.5);
    EXPECT_EQ(granted, 0);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    EXPECT_FALSE(ads->DoneAdsInterval()) << "the interval restarts";
    // The next interstitial ends without handing out the unearned reward.
    int continued = 0;
    // The early close has just restarted the interval, so the request has to ignore it to get an
    // interstitial up.
    ads->ShowAdUnit([&] { ++continued; }, "back", nullptr, true, true);
    Step(0.2);
    CloseAd();
    Step(0.5);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(granted, 0);
}

TEST_F(AdsManagerTest, NothingReadyTellsThePlayerAndGrantsNothing) {
    struct Case {
        engine::NetworkMode network;
        std::vector<std::string> toasts;
        const char* event;
    };
    const Case cases[] = {
        {engine::NetworkMode::On, {"Ads not ready yet!"}, "RewardedVideoAdNotReady_InternetReady"},
        {engine::NetworkMode::Off,
         {"Ads not ready yet!", "No internet connection!"},
         "RewardedVideoAdNotReady_InternetNotReady"},
    };
    // Just the rewarded format is left without a fill; the others load as usual.
    StartMediation({AdFormat::Rewarded});
    for (const Case& c : cases) {
        // Toasts and events pile up across the process, so both are emptied to leave each case
        // with its own.
        engine::Application::ClearRemembered();
        services::AnalyticsService::Instance().ClearEvents();
        engine::Application::SetNetworkMode(c.network);
        int granted = 0;
        ads->ShowRewardVideo([&] { ++granted; }, "unlock item");
        Step(1.0);
        EXPECT_EQ(granted, 0);
        // Compares the toasts in order: offline, the missing connection is reported after the
        // general message, not in place of it.
        EXPECT_EQ(engine::Application::Toasts(), c.toasts);
        EXPECT_EQ(AdEvents("ads_reward_fail"), std::vector<std::string>{c.event});
    }
    engine::Application::SetNetworkMode(engine::NetworkMode::On);
}

// ---- revenue ----

TEST_F(AdsManagerTest, PaidImpressionsReachTheAnalyticsLogger) {
    adSdks.Sim().SetRevenue(AdFormat::Interstitial, 0.0125);
    adSdks.Sim().SetNetwork(AdFormat::Interstitial, "Pangle");
    adSdks.Sim().SetRevenue(AdFormat::DirectInterstitial, 0.002);
    // Without a mediated ad the first request falls to the direct format, which gives the test one
    // paid impression from each source.
    adSdks.Sim().SetFillRate(AdFormat::Interstitial, 0.0);
    StartMediation();
    ads->InitAdmob();
    Step(1.0);
    ads->SetDone();
    // The direct interstitial first (no mediated one is ready), then a mediated one.
    ads->ShowAdUnit(nullptr, "choose_mode", nullptr, true, true);
    Step(0.3);
    CloseAd();
    Step(0.3);
    adSdks.Sim().SetFillRate(AdFormat::Interstitial, 1.0);
    // The longest retry delay is 64 s and a load takes 0.5 s, so 70 s are enough wherever the
    // retries stand.
    Step(70.0);  // its retry finds a fill
    ASSERT_TRUE(ads->CheckLoadSDK());
    ads->ShowAdUnit(nullptr, "back", nullptr, true, true);
    Step(0.3);
    CloseAd();
    Step(0.3);

    std::vector<services::AnalyticsEvent> impressions;
    for (const auto& event : services::AnalyticsService::Instance().Events()) {
        if (event.name == "ad_impression") {
            impressions.push_back(event);
        }
    }
    ASSERT_EQ(impressions.size(), 2u);
    // Looks a parameter up by name, so the checks do not depend on the order of the parameters.
    const auto value = [](const services::AnalyticsEvent& event, const std::string& name) {
        for (const auto& parameter : event.parameters) {
            if (parameter.name == name) {
                return parameter.value;
            }
        }
        // A default variant holds its first type, an empty string. Asking it for a number throws,
        // so a missing value fails the test and is not read as 0.
        return std::variant<std::string, double>{};
    };
    // Impressions come in the order of the shows: the direct one first, then the mediated one with
    // the revenue and network set above.
    EXPECT_EQ(std::get<std::string>(value(impressions[0], "ad_platform")), "Admob");
    EXPECT_DOUBLE_EQ(std::get<double>(value(impressions[0], "value")), 0.002);
    EXPECT_EQ(std::get<std::string>(value(impressions[1], "ad_platform")), "AppLovin");
    EXPECT_EQ(std::get<std::string>(value(impressions[1], "ad_source")), "Pangle");
    EXPECT_DOUBLE_EQ(std::get<double>(value(impressions[1], "value")), 0.0125);
    const auto revenues = services::AttributionService::Instance().AdRevenues();
    ASSERT_EQ(revenues.size(), 1u) << "the direct interstitial has no attribution record";
    EXPECT_EQ(revenues[0].unit, ads->InterstitialAdUnitId);
    // Two impressions were paid but one event is expected, since just the mediated one came from
    // that network.
    EXPECT_EQ(services::AttributionService::Instance().Events().size(), 1u)
        << "a Pangle impression adds the revenue event";
}

}  // namespace
