/*
 * Tests the simulated mediation SDK from start to closed ad: latency, fills, failure codes,
 * rewards, the application pause, banner and MREC places, revenue and the ads-off mode. The
 * fixture's listeners and the pause probe write into one event log, so a test can compare the
 * exact order of SDK events and pauses. AdSimulation plays the outside world: it sets latencies,
 * fill rates and failures, and closes full-screen ads. Loads count only after StartSdk, and their
 * answers arrive while frames are stepped.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/ads/AdPlaceholderLayer.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/TestAdOverlay.h"
#include "services/ads/mediation/MediationSdk.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdSimulation;
using services::MediatedAdError;
using services::MediatedAdInfo;
using services::MediatedAdPosition;
using services::MediatedReward;
using services::MediationSdk;

namespace {

constexpr const char* InterUnit = "1b2c3d4e5f607182";
constexpr const char* RewardUnit = "2c3d4e5f60718293";
constexpr const char* BannerUnit = "3d4e5f60718293a4";
constexpr const char* MrecUnit = "0a1b2c3d4e5f6071";

class MediationSdkTest : public kivo::test::AdTest {
  protected:
    void SetUp() override {
        // Must come first: it resets the SDK, and listeners added before that would hang on the
        // discarded instance.
        AdTest::SetUp();
        auto& events = Sdk().InterstitialEvents;
        events.Loaded.AddListener(
            [this](const std::string&, const MediatedAdInfo&) { _events.Add("inter:loaded"); });
        events.LoadFailed.AddListener([this](const std::string&, const MediatedAdError& error) {
            _events.Add("inter:failed " + std::to_string(error.code));
        });
        auto& rewarded = Sdk().RewardedEvents;
        rewarded.Displayed.AddListener(
            [this](const std::string&, const MediatedAdInfo&) { _events.Add("displayed"); });
        rewarded.Rewarded.AddListener([this](const std::string&, const MediatedReward&,
                                             const MediatedAdInfo&) { _events.Add("rewarded"); });
        rewarded.Hidden.AddListener(
            [this](const std::string&, const MediatedAdInfo&) { _events.Add("hidden"); });
    }

    // Looked up on each call, since a test may reset the SDK and get a new instance.
    static MediationSdk& Sdk() { return MediationSdk::Instance(); }

    void StartSdk() {
        Sdk().Start();
        ASSERT_TRUE(StepUntil([] { return Sdk().IsStarted(); }));
    }

    // Waits until the ad is ready, because showing a unit with nothing loaded is answered with a
    // display failure.
    void LoadRewarded() {
        Sdk().LoadRewarded(RewardUnit);
        ASSERT_TRUE(StepUntil([] { return Sdk().IsRewardedReady(RewardUnit); }));
    }

    [[nodiscard]] bool Has(const std::string& entry) const {
        // Entries returns a copy made under the log's lock, so the search can't meet an entry
        // being added.
        const auto entries = _events.Entries();
        return std::find(entries.begin(), entries.end(), entry) != entries.end();
    }
};

TEST_F(MediationSdkTest, InterstitialFillsAfterItsLatencyOnTheMainThread) {
    StartSdk();
    AdSimulation::Instance().SetLatency(AdFormat::Interstitial, 1.0);
    const auto mainThread = std::this_thread::get_id();
    // Negative means not loaded yet; the wait below ends once the listener has stored a clock
    // time.
    double loadedAt = -1.0;
    std::string unitSeen;
    bool onMain = false;
    Sdk().InterstitialEvents.Loaded.AddListener(
        [&](const std::string& unit, const MediatedAdInfo& info) {
            // The unit id comes both as an argument and inside the info; joining them checks both
            // and the format name in one comparison.
            unitSeen = unit + "/" + info.adUnitIdentifier + "/" + info.format;
            loadedAt = Clock().Now();
            onMain = std::this_thread::get_id() == mainThread;
        });
    const double start = Clock().Now();
    Sdk().LoadInterstitial(InterUnit);
    // Stops 0.1 s short of the latency of 1.0 s, so the ad must not be ready yet.
    StepSeconds(0.9);
    EXPECT_FALSE(Sdk().IsInterstitialReady(InterUnit));
    ASSERT_TRUE(StepUntil([&] { return loadedAt >= 0.0; }));
    EXPECT_NEAR(loadedAt - start, 1.0, 0.05);
    EXPECT_TRUE(onMain);
    EXPECT_EQ(unitSeen, std::string(InterUnit) + "/" + InterUnit + "/INTER");
    EXPECT_TRUE(Sdk().IsInterstitialReady(InterUnit));
}

// Injected failures come one per load, in order, with the SDK's codes; then loads fill again.
TEST_F(MediationSdkTest, InjectedFailuresAreConsumedOnePerLoadWithTheirCodes) {
    StartSdk();
    struct Case {
        AdFailure failure;
        int code;
    };
    const std::vector<Case> cases{{AdFailure::NoFill, 204},
                                  {AdFailure::NetworkError, -1009},
                                  {AdFailure::Timeout, -1001},
                                  {AdFailure::NotReady, -24}};
    // All four failures are queued before the first load, so the loop below also shows that one
    // load takes just one of them.
    for (const Case& c : cases) {
        AdSimulation::Instance().InjectLoadFailure(AdFormat::Interstitial, c.failure);
    }
    std::vector<std::string> expected;
    for (const Case& c : cases) {
        Sdk().LoadInterstitial(InterUnit);
        // Longer than the default latency, so each load has answered before the next begins and
        // the order of the log is certain.
        StepSeconds(0.6);
        expected.push_back("inter:failed " + std::to_string(c.code));
    }
    Sdk().LoadInterstitial(InterUnit);
    StepSeconds(0.6);
    expected.push_back("inter:loaded");
    EXPECT_EQ(_events.Entries(), expected);
}

TEST_F(MediationSdkTest, LoadsFailWithoutNetworkOrFillOrBeforeTheStart) {
    Sdk().LoadInterstitial(InterUnit);  // not started yet
    // Two frames are enough: a load before the start is refused without waiting for the latency.
    StepFrames(2);
    StartSdk();
    // Being offline gives -1009, the code of an injected network error, and a fill rate of 0
    // further down gives 204, the code of an injected no-fill.
    engine::Application::SetNetworkMode(engine::NetworkMode::Off);
    Sdk().LoadInterstitial(InterUnit);
    StepSeconds(0.6);
    engine::Application::SetNetworkMode(engine::NetworkMode::On);
    AdSimulation::Instance().SetFillRate(AdFormat::Interstitial, 0.0);
    Sdk().LoadInterstitial(InterUnit);
    StepSeconds(0.6);
    EXPECT_EQ(
        _events.Entries(),
        (std::vector<std::string>{"inter:failed -5001", "inter:failed -1009", "inter:failed 204"}));
    EXPECT_FALSE(Sdk().IsInterstitialReady(InterUnit));
}

// The same seed gives the same fills and no-fills, so scripted runs with a partial fill repeat.
TEST_F(MediationSdkTest, PartialFillRepeatsForTheSameSeed) {
    StartSdk();
    const auto run = [&] {
        // Works on a copy of the settings and applies it as a whole. Applying seed 7 again
        // restarts the random sequence; otherwise the second run would go on where the first one
        // stopped and could differ.
        auto settings = AdSimulation::Instance().Settings();
        settings.seed = 7;
        settings.Format(AdFormat::Interstitial).fillRate = 0.5;
        AdSimulation::Instance().ApplySettings(settings);
        _events.Clear();
        for (int i = 0; i < 12; ++i) {
            Sdk().LoadInterstitial(InterUnit);
            StepSeconds(0.6);
            // Shows and closes a filled ad, so that it is used up before the next load.
            if (Sdk().IsInterstitialReady(InterUnit)) {
                Sdk().ShowInterstitial(InterUnit);
                StepFrames(1);
                AdSimulation::Instance().CloseFullScreen();
                StepFrames(1);
            }
        }
        std::vector<std::string> outcomes;
        for (const auto& entry : _events.Entries()) {
            // rfind with position 0 looks only at the start of the entry, so this keeps the
            // interstitial's load results and drops other entries.
            if (entry.rfind("inter:", 0) == 0) {
                outcomes.push_back(entry);
            }
        }
        return outcomes;
    };
    const auto first = run();
    const auto second = run();
    EXPECT_EQ(first, second);
    const auto fills = std::count(first.begin(), first.end(), "inter:loaded");
    // The run must contain both outcomes. With 0 or 12 fills the two runs would be equal whatever
    // the seed did.
    EXPECT_GT(fills, 0);
    EXPECT_LT(fills, 12);
}

TEST_F(MediationSdkTest, RewardComesAtTheCountdownsEndAndPauseIsLiftedBeforeHidden) {
    AddPauseProbe();
    StartSdk();
    AdSimulation::Instance().SetCountdownSeconds(3.0);
    LoadRewarded();
    _events.Clear();
    Sdk().ShowRewarded(RewardUnit, "unlock item");
    StepFrames(1);
    EXPECT_TRUE(AdSimulation::Instance().IsFullScreenShowing());
    // With the frame before it this makes 2.91 s, just short of the countdown of 3 s; the 0.2 s
    // that follow bring it to 3.11 s, past its end.
    StepSeconds(2.9);
    EXPECT_FALSE(Has("rewarded"));
    StepSeconds(0.2);
    EXPECT_TRUE(Has("rewarded"));
    // Closes the ad through its real button, not through AdSimulation, so the overlay's own input
    // path is covered too.
    kivo::test::UiDriver(Engine()).Tap(services::TestAdOverlay::CloseButtonPath);
    StepFrames(1);
    EXPECT_FALSE(AdSimulation::Instance().IsFullScreenShowing());
    // The order is the point: the game is paused before "displayed" and runs again before
    // "hidden", so code that reacts to the closed ad finds the game unpaused.
    EXPECT_EQ(_events.Entries(), (std::vector<std::string>{"pause:true", "displayed", "rewarded",
                                                           "pause:false", "hidden"}));
}

// As on a phone, a game covered by an ad may be ended without another word: it saves first.
TEST_F(MediationSdkTest, AnAdCoveringTheGameSavesThePreferences) {
    StartSdk();
    Sdk().LoadInterstitial(InterUnit);
    ASSERT_TRUE(StepUntil([] { return Sdk().IsInterstitialReady(InterUnit); }));
    engine::PlayerPrefs::SetInt("IdOfNameSong", 7);
    const auto file = engine::DataFolder::File(engine::PlayerPrefs::FileName);
    // SetInt alone writes no file, so the file read below must have been written by the ad.
    EXPECT_FALSE(std::filesystem::exists(file));
    // No frame is stepped between this call and the reading, so the save has to happen within the
    // call itself.
    Sdk().ShowInterstitial(InterUnit);
    std::ifstream in(file);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    EXPECT_NE(text.find("IdOfNameSong"), std::string::npos);
}

TEST_F(MediationSdkTest, RewardedClosedEarlyGrantsNothing) {
    StartSdk();
    LoadRewarded();
    _events.Clear();
    Sdk().ShowRewarded(RewardUnit);
    StepSeconds(1.0);
    AdSimulation::Instance().CloseFullScreen();
    // Goes on well after the close to show that the countdown doesn't run on and grant the reward
    // late. The log has no pause entries because this test adds no probe.
    StepSeconds(10.0);
    EXPECT_EQ(_events.Entries(), (std::vector<std::string>{"displayed", "hidden"}));
}

// Tests reset the SDK between cases; an ad still on screen then closes without reporting.
TEST_F(MediationSdkTest, AnAdOnScreenWhenItsSdkIsResetClosesQuietly) {
    AddPauseProbe();
    StartSdk();
    LoadRewarded();
    Sdk().ShowRewarded(RewardUnit);
    StepFrames(1);
    MediationSdk::ResetInstance();
    // Clicks, ends the countdown and closes, each of which would normally reach the SDK's
    // listeners. After the reset neither "rewarded" nor "hidden" may be logged, but "pause:false"
    // must still come, or the game would stay paused.
    AdSimulation::Instance().ClickFullScreen();
    AdSimulation::Instance().FinishCountdown();
    AdSimulation::Instance().CloseFullScreen();
    StepFrames(2);
    EXPECT_FALSE(AdSimulation::Instance().IsFullScreenShowing());
    EXPECT_EQ(_events.Entries(),
              (std::vector<std::string>{"pause:true", "displayed", "pause:false"}));
}

TEST_F(MediationSdkTest, ShowFailuresAndUnreadyShowsReportDisplayFailedWithoutCoveringTheGame) {
    AddPauseProbe();
    StartSdk();
    std::vector<int> codes;
    Sdk().InterstitialEvents.DisplayFailed.AddListener(
        [&](const std::string&, const MediatedAdError& error, const MediatedAdInfo&) {
            codes.push_back(error.code);
        });
    Sdk().ShowInterstitial(InterUnit);  // nothing loaded
    StepFrames(1);
    // Show failures are queued apart from load failures: the load below still fills, and only the
    // show takes this one.
    AdSimulation::Instance().InjectShowFailure(AdFormat::Interstitial, AdFailure::InternalError);
    Sdk().LoadInterstitial(InterUnit);
    ASSERT_TRUE(StepUntil([] { return Sdk().IsInterstitialReady(InterUnit); }));
    Sdk().ShowInterstitial(InterUnit);
    StepFrames(1);
    // The first code is that of an ad that isn't ready, the second that of the injected internal
    // error.
    EXPECT_EQ(codes, (std::vector<int>{-24, -5001}));
    EXPECT_FALSE(Sdk().IsInterstitialReady(InterUnit));  // a failed show uses the ad up
    EXPECT_FALSE(AdSimulation::Instance().IsFullScreenShowing());
    EXPECT_FALSE(Has("pause:true"));
}

// The banner and MREC placeholders sit where the dp positions put them on the 1080-wide canvas
// (3 px per dp); a 540 x 960 screen is 360 x 640 dp.
TEST_F(MediationSdkTest, BannerAndMrecPlaceholdersSitAtTheirDpPositions) {
    StartSdk();
    Sdk().CreateBanner(BannerUnit, MediatedAdPosition::BottomCenter);
    Sdk().CreateMrec(MrecUnit, MediatedAdPosition::BottomCenter);
    StepSeconds(0.6);
    Sdk().ShowBanner(BannerUnit);
    StepFrames(1);
    auto* banner = engine::GameObject::FindByPath("AdViews/_bannerAd");
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(engine::GameObject::FindByPath("AdViews/_mrecAd"), nullptr);  // not shown

    struct Case {
        std::optional<MediatedAdPosition> position;
        engine::Vector2 dp;
        engine::Rect expected;
    };
    // The canvas is 1080 x 1920 with y counted from the bottom, and an MREC of 300 x 250 dp covers
    // 900 x 750 px. Centred, x is (1080 - 900) / 2 = 90; at the top y is 1920 - 750 = 1170, and in
    // the middle half of that, 585. The last case counts its dp from the top left: x is 30 * 3 =
    // 90, and y is (640 - 313.2 - 250) * 3 = 230.4.
    const std::vector<Case> cases{
        {MediatedAdPosition::BottomCenter, {}, {90.0f, 0.0f, 900.0f, 750.0f}},
        {MediatedAdPosition::TopCenter, {}, {90.0f, 1170.0f, 900.0f, 750.0f}},
        {MediatedAdPosition::Centered, {}, {90.0f, 585.0f, 900.0f, 750.0f}},
        // The screen's own MREC place: centred, bottom edge at 88 % of the height.
        {std::nullopt, {30.0f, 313.2f}, {90.0f, 230.4f, 900.0f, 750.0f}},
    };
    for (const Case& c : cases) {
        if (c.position) {
            Sdk().UpdateMrecPosition(MrecUnit, *c.position);
        } else {
            Sdk().UpdateMrecPosition(MrecUnit, c.dp);
        }
        // The rectangle can be asked for although the MREC isn't shown, and it follows the new
        // position without a frame in between.
        const auto rect = Sdk().ViewRect(AdFormat::Mrec, MrecUnit);
        ASSERT_TRUE(rect);
        EXPECT_NEAR(rect->x, c.expected.x, 0.1f);
        EXPECT_NEAR(rect->y, c.expected.y, 0.1f);
        EXPECT_NEAR(rect->width, c.expected.width, 0.1f);
        EXPECT_NEAR(rect->height, c.expected.height, 0.1f);
    }
    const auto bannerRect = Sdk().ViewRect(AdFormat::Banner, BannerUnit);
    ASSERT_TRUE(bannerRect);
    // A banner of 320 x 50 dp covers 960 x 150 px, which leaves (1080 - 960) / 2 = 60 on each
    // side.
    EXPECT_NEAR(bannerRect->x, 60.0f, 0.1f);
    EXPECT_NEAR(bannerRect->y, 0.0f, 0.1f);
    EXPECT_NEAR(bannerRect->width, 960.0f, 0.1f);
    EXPECT_NEAR(bannerRect->height, 150.0f, 0.1f);

    Sdk().HideBanner(BannerUnit);
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::FindByPath("AdViews/_bannerAd"), nullptr);
}

TEST_F(MediationSdkTest, BannerRevenueIsPaidOncePerFillWhenItIsFirstSeen) {
    StartSdk();
    int paid = 0;
    Sdk().BannerEvents.RevenuePaid.AddListener([&](const std::string&, const MediatedAdInfo& info) {
        EXPECT_GT(info.revenue, 0.0);
        ++paid;
    });
    Sdk().CreateBanner(BannerUnit, MediatedAdPosition::BottomCenter);
    StepSeconds(0.6);
    EXPECT_EQ(paid, 0);  // loaded but hidden
    Sdk().ShowBanner(BannerUnit);
    // Hiding and showing the same fill again must not pay a second time.
    Sdk().HideBanner(BannerUnit);
    Sdk().ShowBanner(BannerUnit);
    StepFrames(1);
    EXPECT_EQ(paid, 1);
}

TEST_F(MediationSdkTest, AdsOffDrawsNothingAndShowsNoFullScreenAd) {
    AdSimulation::Instance().SetMode(services::AdsMode::Off);
    // The SDK still starts with ads off; StartSdk would fail the test otherwise.
    StartSdk();
    Sdk().CreateBanner(BannerUnit, MediatedAdPosition::BottomCenter);
    Sdk().ShowBanner(BannerUnit);
    Sdk().LoadInterstitial(InterUnit);
    StepSeconds(0.6);
    Sdk().ShowInterstitial(InterUnit);
    StepFrames(2);
    // Not even the root objects of the two ad layers may be found, so nothing of the ads is left
    // in the scene.
    EXPECT_EQ(engine::GameObject::FindByPath("AdViews"), nullptr);
    EXPECT_EQ(engine::GameObject::FindByPath("AdScreen"), nullptr);
    EXPECT_FALSE(AdSimulation::Instance().IsFullScreenShowing());
}

}  // namespace
