/*
 * Runs the mobile ads SDK against simulated ads and checks what a caller sees from load to close:
 * which thread an answer comes on, the error codes, and the order of events around the app's
 * pause. Each test sets up the AdSimulation singleton first, then loads through the SDK and steps
 * frames until work posted to the main-thread queue has run. Events and pause changes go into one
 * shared list, _events, so a single comparison checks their order across both sources. The native
 * ad tests add a loader and views in the scene, which stand in for the full-screen ad.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "services/ads/mobile/MobileAppOpenAd.h"
#include "services/ads/mobile/MobileInterstitialAd.h"
#include "services/ads/mobile/MobileNativeAdLoader.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdFailure;
using services::AdFormat;
using services::AdPaidValue;
using services::AdSimulation;
using services::MobileAdError;
using services::MobileAdsSdk;
using services::MobileAppOpenAd;
using services::MobileInterstitialAd;
using services::MobileNativeAd;
using services::MobileNativeAdLoader;

namespace {

constexpr const char* OpenUnit = "/21775744923/kivobeats_app_open";
constexpr const char* InterUnit = "/21775744923/kivobeats_interstitial";
constexpr const char* NativeUnit = "/21775744923/kivobeats_native";

class MobileAdsSdkTest : public kivo::test::AdTest {
  protected:
    // Loads an app-open ad the way the game does: the answer is posted to the main thread.
    std::shared_ptr<MobileAppOpenAd> LoadAppOpen() {
        // Only the posted task sets this, on the main thread, so the predicate below can read it
        // without a lock.
        std::shared_ptr<MobileAppOpenAd> loaded;
        MobileAppOpenAd::Load(
            OpenUnit, {},
            [&](std::shared_ptr<MobileAppOpenAd> ad, std::optional<MobileAdError> error) {
                EXPECT_FALSE(error);
                // The ad is captured by value: the callback's parameter is gone by the time the
                // queue runs, and this copy keeps the ad alive until then.
                engine::MainThreadQueue::Post([&loaded, ad] { loaded = ad; });
            });
        // An ASSERT can't be used in a function that returns a value, so a failed load comes back
        // as null and the caller has to check for it.
        EXPECT_TRUE(StepUntil([&] { return loaded != nullptr; }));
        return loaded;
    }

    // Follows the ad's events into _events, each tagged with whether it came on the main thread.
    void Follow(services::MobileFullScreenAd& ad) {
        const auto main = std::this_thread::get_id();
        // Each listener holds its own copy of this lambda and of the thread id, so they stay valid
        // after Follow returns. They still write to the fixture's _events, so the fixture must
        // outlive the ad's events.
        const auto tag = [this, main](const std::string& name) {
            _events.Add(name + (std::this_thread::get_id() == main ? "@main" : ""));
        };
        ad.Opened.AddListener([tag] { tag("opened"); });
        ad.ImpressionRecorded.AddListener([tag] { tag("impression"); });
        ad.Paid.AddListener([tag](const AdPaidValue& value) {
            tag("paid " + std::to_string(value.valueMicros) + " " + value.currencyCode);
        });
        ad.Clicked.AddListener([tag] { tag("clicked"); });
        ad.Closed.AddListener([tag] { tag("closed"); });
        ad.FailedToOpen.AddListener(
            [tag](const MobileAdError& error) { tag("failed " + std::to_string(error.code)); });
    }
};

// The worker raises the answer; what it posts runs on the main thread in the frame the load
// became due, so a stepped run is the same every time.
TEST_F(MobileAdsSdkTest, LoadAnswersComeOnTheWorkerAndPostedWorkLandsInTheDueFrame) {
    AdSimulation::Instance().SetLatency(AdFormat::AppOpen, 0.5);
    const auto main = std::this_thread::get_id();
    // Atomic because the worker writes these while the main thread goes on stepping. postedAt
    // needs no such care, as only the posted task writes it; -1 means it has not run yet.
    std::atomic<bool> onWorker{false};
    std::atomic<bool> workerFlag{false};
    double postedAt = -1.0;
    const double start = Clock().Now();
    MobileAppOpenAd::Load(OpenUnit, {},
                          [&](std::shared_ptr<MobileAppOpenAd> ad, std::optional<MobileAdError>) {
                              onWorker = std::this_thread::get_id() != main && ad != nullptr;
                              workerFlag = MobileAdsSdk::Instance().IsWorkerThread();
                              engine::MainThreadQueue::Post([&] { postedAt = Clock().Now(); });
                          });
    ASSERT_TRUE(StepUntil([&] { return postedAt >= 0.0; }));
    EXPECT_TRUE(onWorker);
    EXPECT_TRUE(workerFlag);
    // The posted work can run only on a frame boundary, so the time may miss the latency by one
    // frame at 60 per second: about 0.483 to 0.517 passes.
    EXPECT_NEAR(postedAt - start, 0.5, 1.0 / 60.0 + 1e-6);
}

TEST_F(MobileAdsSdkTest, EventsCanBeRaisedOnTheMainThreadInstead) {
    MobileAdsSdk::Instance().SetRaiseEventsOnMainThread(true);
    const auto main = std::this_thread::get_id();
    // Empty means no answer yet, which keeps that apart from an answer on the wrong thread. The
    // wait ends on either kind of answer and the value is checked afterwards.
    std::optional<bool> onMain;
    MobileInterstitialAd::Load(
        InterUnit, {}, [&](std::shared_ptr<MobileInterstitialAd>, std::optional<MobileAdError>) {
            onMain = std::this_thread::get_id() == main;
        });
    ASSERT_TRUE(StepUntil([&] { return onMain.has_value(); }));
    EXPECT_TRUE(*onMain);
}

TEST_F(MobileAdsSdkTest, LoadFailuresCarryTheMobileCodes) {
    struct Case {
        AdFailure failure;
        int code;
        std::string message;
    };
    // NetworkError and Timeout share code 2, so only the message tells them apart; that is why
    // both code and message are compared.
    const std::vector<Case> cases{{AdFailure::NoFill, 3, "No fill"},
                                  {AdFailure::NetworkError, 2, "Network error"},
                                  {AdFailure::Timeout, 2, "Request timed out"},
                                  {AdFailure::InternalError, 0, "Internal error"}};
    for (const Case& c : cases) {
        // Interstitials loaded through MobileInterstitialAd answer to the DirectInterstitial
        // format, so the failure must be injected under that one.
        AdSimulation::Instance().InjectLoadFailure(AdFormat::DirectInterstitial, c.failure);
        std::optional<MobileAdError> seen;
        bool answered = false;
        MobileInterstitialAd::Load(
            InterUnit, {},
            [&](std::shared_ptr<MobileInterstitialAd> ad, std::optional<MobileAdError> error) {
                EXPECT_EQ(ad, nullptr);
                // The error is copied into the task because the parameter ends with the callback.
                // A separate answered flag lets an answer without an error fail at the check on
                // seen instead of looking like no answer at all.
                engine::MainThreadQueue::Post([&, error] {
                    seen = error;
                    answered = true;
                });
            });
        ASSERT_TRUE(StepUntil([&] { return answered; }));
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->code, c.code);
        EXPECT_EQ(seen->message, c.message);
    }
    // Nothing is injected for this load: being offline is enough to make it fail with code 2, the
    // same code as a network error.
    engine::Application::SetNetworkMode(engine::NetworkMode::Off);
    bool failedOffline = false;
    MobileAppOpenAd::Load(
        OpenUnit, {}, [&](std::shared_ptr<MobileAppOpenAd>, std::optional<MobileAdError> error) {
            // A load that succeeds carries no error and leaves the flag false, so the check below
            // fails for it as well.
            failedOffline = error && error->code == 2;
        });
    StepSeconds(0.6);
    EXPECT_TRUE(failedOffline);
}

// Opened, impression and paid when it shows; the pause is lifted before Closed; an ad shows once.
TEST_F(MobileAdsSdkTest, FullScreenAdShowsOncePausesTheAppAndLiftsThePauseBeforeClosed) {
    // The probe has to be in place before Show, as the pause it records is the first entry
    // expected.
    AddPauseProbe();
    // The revenue is in whole currency units and the event reports millionths: 0.0125 * 1,000,000
    // gives the 12500 in the expected list.
    AdSimulation::Instance().SetRevenue(AdFormat::AppOpen, 0.0125);
    auto ad = LoadAppOpen();
    ASSERT_NE(ad, nullptr);
    Follow(*ad);
    EXPECT_TRUE(ad->CanShow());
    ad->Show();
    // Checked before a frame is stepped: the ad counts as used as soon as Show returns.
    EXPECT_FALSE(ad->CanShow());
    StepFrames(1);
    kivo::test::UiDriver(Engine()).Tap("AdScreen/_panelAd/_btnAdAction");
    AdSimulation::Instance().CloseFullScreen();
    StepFrames(1);
    // The ad is already used up, so this second Show adds only the last entry, "failed 1".
    ad->Show();
    StepFrames(1);
    // No ad event carries "@main", so all of them must have been raised off the main thread. The
    // comparison is exact, so an extra or repeated event fails it too.
    EXPECT_EQ(_events.Entries(),
              (std::vector<std::string>{"pause:true", "opened", "impression", "paid 12500 USD",
                                        "clicked", "pause:false", "closed", "failed 1"}));
}

TEST_F(MobileAdsSdkTest, InjectedShowFailureFailsToOpenWithoutPausing) {
    AddPauseProbe();
    std::shared_ptr<MobileInterstitialAd> ad;
    MobileInterstitialAd::Load(
        InterUnit, {},
        [&](std::shared_ptr<MobileInterstitialAd> loaded, std::optional<MobileAdError>) {
            engine::MainThreadQueue::Post([&ad, loaded] { ad = loaded; });
        });
    ASSERT_TRUE(StepUntil([&] { return ad != nullptr; }));
    Follow(*ad);
    // Injected after the load, so the ad itself arrives normally and only Show meets the failure.
    // It gives code 2, where showing a used ad gives 1.
    AdSimulation::Instance().InjectShowFailure(AdFormat::DirectInterstitial, AdFailure::NotReady);
    ad->Show();
    StepFrames(1);
    // A pause, an opened or a paid entry would make the list longer, so this one comparison also
    // proves the app was not paused.
    EXPECT_EQ(_events.Entries(), (std::vector<std::string>{"failed 2"}));
    EXPECT_FALSE(AdSimulation::Instance().IsFullScreenShowing());
}

TEST_F(MobileAdsSdkTest, StartReportsAdapterStatusesOrNothingWhenItFails) {
    std::optional<services::MobileStartStatus> status;
    bool answered = false;
    const auto start = [&] {
        // Cleared for each run; otherwise the second wait would end at once on the first run's
        // answer.
        answered = false;
        MobileAdsSdk::Instance().Start([&](std::optional<services::MobileStartStatus> s) {
            status = s;
            answered = true;
        });
        ASSERT_TRUE(StepUntil([&] { return answered; }));
    };
    start();
    ASSERT_TRUE(status);
    ASSERT_FALSE(status->adapters.empty());
    EXPECT_EQ(status->adapters.begin()->second.state, services::AdapterState::Ready);
    EXPECT_TRUE(MobileAdsSdk::Instance().IsStarted());

    // The first start left this instance started, so the failing start needs a new one. The lambda
    // asks for Instance() on each run and so holds no reference to the old one.
    MobileAdsSdk::ResetInstance();
    AdSimulation::Instance().SetStartFails(true);
    start();
    // The failed start overwrote the first run's status with an empty one.
    EXPECT_FALSE(status);
    EXPECT_FALSE(MobileAdsSdk::Instance().IsStarted());
}

class NativeAdTest : public MobileAdsSdkTest {
  protected:
    std::shared_ptr<MobileNativeAd> LoadNative() {
        std::shared_ptr<MobileNativeAd> loaded;
        // Loaded belongs to the loader and is shared by its loads, so each call adds its own
        // listener. It must be removed before returning, because it refers to a local that a later
        // load would write to.
        const auto id = _loader->Loaded.AddListener([&](const std::shared_ptr<MobileNativeAd>& ad) {
            engine::MainThreadQueue::Post([&loaded, ad] { loaded = ad; });
        });
        _loader->Load();
        EXPECT_TRUE(StepUntil([&] { return loaded != nullptr; }));
        _loader->Loaded.RemoveListener(id);
        return loaded;
    }

    // Made with the fixture, so each test starts with a loader that has loaded nothing. A test
    // that resets the SDK has to replace it.
    std::shared_ptr<MobileNativeAdLoader> _loader = MobileNativeAdLoader::Create(NativeUnit);
};

TEST_F(NativeAdTest, AssetsAreMarkedTestAdsWithDeterministicPictures) {
    // The order matters: the checks below depend on which ad is drawn first, second and third.
    auto first = LoadNative();
    auto second = LoadNative();
    auto third = LoadNative();
    ASSERT_TRUE(first && second && third);
    EXPECT_NE(first->Headline().find("Test Ad"), std::string::npos);
    EXPECT_FALSE(first->Advertiser().empty());
    EXPECT_FALSE(first->CallToAction().empty());
    EXPECT_TRUE(first->IconTexture());
    EXPECT_TRUE(first->AdChoicesLogoTexture());
    ASSERT_FALSE(first->ImageTextures().empty());
    EXPECT_FALSE(third->IconTexture());  // some ads bring no icon
    EXPECT_NE(first->IconTexture().GetImage().Hash(), second->IconTexture().GetImage().Hash());

    // A new SDK life draws the same first ad again.
    const auto hash = first->ImageTextures().front().GetImage().Hash();
    // The loader is replaced along with the SDK, so the next load is the first one for both. The
    // hash was taken before the reset for comparison.
    MobileAdsSdk::ResetInstance();
    _loader = MobileNativeAdLoader::Create(NativeUnit);
    auto again = LoadNative();
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ImageTextures().front().GetImage().Hash(), hash);
}

// Registering views records one impression; a tap on a view is a click that leaves the app for
// the landing page and comes back before Closed.
TEST_F(NativeAdTest, RegisteredViewsRecordOneImpressionAndATapLeavesForTheLandingPage) {
    AddPauseProbe();
    auto ad = LoadNative();
    ASSERT_TRUE(ad);
    const auto tag = [this](const std::string& name) { _events.Add(name); };
    ad->ImpressionRecorded.AddListener([tag] { tag("impression"); });
    ad->Paid.AddListener([tag](const AdPaidValue&) { tag("paid"); });
    ad->Clicked.AddListener([tag] { tag("clicked"); });
    ad->Opened.AddListener([tag] { tag("opened"); });
    ad->Closed.AddListener([tag] { tag("closed"); });
    // Added after the ad's own Clicked listener, yet expected before it: the order comes from the
    // SDK, not from the order of subscribing.
    _loader->Clicked.AddListener([tag] { tag("loader:clicked"); });

    engine::GameObject& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    engine::GameObject& icon = canvas.CreateChild<engine::RectTransform>("_rawIcon");
    // Gives the icon an area for the tap below to land on.
    static_cast<engine::RectTransform&>(icon.GetTransform()).SetSizeDelta({300.0f, 300.0f});
    icon.AddComponent<engine::RawImage>().SetTexture(ad->IconTexture());
    engine::GameObject& headline = canvas.CreateChild<engine::RectTransform>("_txtHeadline");
    // Two views are registered, but the expected list holds a single impression and a single paid
    // entry.
    EXPECT_TRUE(ad->RegisterIconView(icon));
    EXPECT_TRUE(ad->RegisterHeadlineView(headline));
    StepFrames(1);
    EXPECT_TRUE(ad->ImpressionDone());

    kivo::test::UiDriver(Engine()).Tap("Canvas/_rawIcon");
    StepSeconds(1.1);  // the landing page stays for a second by default
    // Here the pause falls between opened and closed, while a full-screen ad pauses the app before
    // opened.
    EXPECT_EQ(_events.Entries(),
              (std::vector<std::string>{"impression", "paid", "loader:clicked", "clicked", "opened",
                                        "pause:true", "pause:false", "closed"}));
}

}  // namespace
