/*
 * Checks how the app-open ad manager loads, shows and drops its ad, and how it reacts when the
 * application returns from the background. A fake source leaves each load open until the test
 * answers it, and the test raises the ad's events by hand, so their order is fully under its
 * control. The callback passed to a show is the thread through the show tests: it has to run
 * exactly once, whether the ad is paid for, fails or cannot be shown. Flags on the manager and the
 * analytics and attribution services are shared by the whole process, so they are reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <variant>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using kivo::test::FakeAppOpenSource;

class AppOpenAdManagerTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        services::AnalyticsService::Instance().SetWriteFile(false);
        services::AnalyticsService::Instance().ClearEvents();
        services::AttributionService::Instance().SetWriteFile(false);
        services::AttributionService::Instance().Clear();
        // Set before the manager is created, so its loads go to the fake source from the start.
        AppOpenAdSource::SetDefault(source);
        AppOpenAdManager::ResumeFromAds = false;
        AppOpenAdManager::ResumeAppNative = true;  // creation clears it
        GameObject& managers = GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        managers.AddComponent<AnalyticsManager>();
        config = &managers.AddComponent<RemoteConfigControl>();
        manager = &GameObject::Create("AppOpen").AddComponent<AppOpenAdManager>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        AppOpenAdSource::SetDefault(nullptr);
        AppOpenAdManager::ResumeFromAds = false;
        AppOpenAdManager::ResumeAppNative = false;
        // This callback is static, so one left in it would outlive the test and whatever it
        // captured.
        AppOpenAdManager::actionFullAds = nullptr;
        services::AnalyticsService::Instance().ClearEvents();
        services::AttributionService::Instance().Clear();
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    // An ad that counts how often it was put on screen.
    std::shared_ptr<AppOpenAd> LoadOne() {
        auto ad = std::make_shared<AppOpenAd>();
        // Showing only counts. Opened, Paid and Closed do not follow by themselves; a test raises
        // them on the returned ad, even after the manager has dropped it.
        ad->show = [this] { ++shows; };
        source->Succeed(ad);
        return ad;
    }

    // The frame after each switch lets the pause, and then the return, take effect before the test
    // looks at the result.
    void GoAwayAndBack() {
        Engine().SetApplicationPaused(true);
        StepFrames(1);
        Engine().SetApplicationPaused(false);
        StepFrames(1);
    }

    std::shared_ptr<FakeAppOpenSource> source = std::make_shared<FakeAppOpenSource>();
    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
    AppOpenAdManager* manager = nullptr;
    int shows = 0;
};

TEST_F(AppOpenAdManagerTest, ColdStartContinuesOnThePaidEventOnceAndLoadsTheNextAfterClose) {
    EXPECT_FALSE(AppOpenAdManager::ResumeAppNative);
    manager->Init();
    ASSERT_EQ(source->Pending(), 1);
    auto ad = LoadOne();
    manager->Init();
    EXPECT_EQ(source->requests.size(), 1u) << "an ad is held: no second load";

    int continued = 0;
    manager->ShowAdIfAvailable([&] { ++continued; });
    // The ad was put on screen but has raised no event yet, so the caller is still waiting.
    EXPECT_EQ(shows, 1);
    EXPECT_EQ(continued, 0);
    ad->Opened.Invoke();
    EXPECT_TRUE(manager->isShowingAd);
    int second = 0;
    manager->ShowAdIfAvailable([&] { ++second; });
    EXPECT_EQ(second, 1) << "an ad already on screen lets a second caller through at once";
    EXPECT_EQ(shows, 1);

    // The amount is in millionths of the currency unit: 12500 / 1,000,000 = 0.0125, the value the
    // analytics event must carry.
    ad->Paid.Invoke(12500, "EUR");
    EXPECT_EQ(continued, 1) << "the game goes on behind the ad as soon as it is paid for";
    const auto events = services::AnalyticsService::Instance().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ad_impression");
    EXPECT_EQ(std::get<double>(events[0].parameters.at(2).value), 0.0125);
    const auto revenues = services::AttributionService::Instance().AdRevenues();
    ASSERT_EQ(revenues.size(), 1u);
    EXPECT_EQ(revenues[0].currency, "EUR");

    ad->Closed.Invoke();
    // The callback was used up by the paid event, so closing must not run it a second time.
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(manager->isShowingAd);
    EXPECT_FALSE(manager->IsAdAvailable());
    EXPECT_EQ(source->Pending(), 1) << "closing starts the next load";
}

TEST_F(AppOpenAdManagerTest, ContinuesAtOnceWhenNoAdCanBeShown) {
    struct Case {
        const char* name;
        bool loaded;
        bool debug;
        bool openOn;
        int noAds;
    };
    // Each case has exactly one reason not to show. The case with nothing loaded must come first,
    // because an ad loaded for a later case is never shown and can stay held.
    const Case cases[] = {{"nothing loaded", false, false, true, 0},
                          {"debug build", true, true, true, 0},
                          {"switched off remotely", true, false, false, 0},
                          {"NoAds bought", true, false, true, 1}};
    for (const Case& c : cases) {
        ads->isDebug = c.debug;
        config->open_ad_on_off = c.openOn;
        engine::PlayerPrefs::SetInt("NoAds", c.noAds);
        // Loads only when no ad is available, since LoadOne needs an open request to answer.
        if (c.loaded && !manager->IsAdAvailable()) {
            manager->LoadAd();
            LoadOne();
        }
        int continued = 0;
        manager->ShowAdIfAvailable([&] { ++continued; });
        EXPECT_EQ(continued, 1) << c.name;
        EXPECT_EQ(shows, 0) << c.name;
    }
}

TEST_F(AppOpenAdManagerTest, ThreeFailedLoadsEndTheCycleAndAFailedShowStillContinues) {
    manager->LoadAd();
    // Each failure sends the next request at once, without a frame in between, until the third
    // leaves none open. The tier is then back at 1, and a new LoadAd can begin another cycle.
    source->Fail();
    source->Fail();
    source->Fail();
    EXPECT_EQ(source->requests.size(), 3u);
    EXPECT_EQ(source->Pending(), 0) << "a cycle makes three attempts";
    EXPECT_EQ(manager->tierIndex, 1);

    manager->LoadAd();
    auto ad = LoadOne();
    int continued = 0;
    manager->ShowAdIfAvailable([&] { ++continued; });
    ad->FailedToOpen.Invoke("expired");
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(manager->IsAdAvailable());
    EXPECT_EQ(source->Pending(), 1);
    // A close that arrives after the failed opening must not continue the game again.
    ad->Closed.Invoke();
    EXPECT_EQ(continued, 1);
}

TEST_F(AppOpenAdManagerTest, ReturnFromBackgroundAsksForResumeInterstitialUnlessAnAdCausedIt) {
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 0) << "the first loading screen is still running";

    // Stands for the end of the first loading screen; from here on a return may ask for an ad.
    manager->isStart = false;
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 1);
    EXPECT_EQ(ads->LastAdUnitPosition(), "resume_app");
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);

    // The request's ad step is over at once here; the flag holds for one more second.
    StepSeconds(0.5);
    // The flag is still set half a second after the request, so this return is ignored. One more
    // second takes it past its hold, and the next return counts again.
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 1);
    StepSeconds(1.0);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 2);
    // Lets the second request's flag run out, so that the value set next is the test's own.
    StepSeconds(1.5);

    // A rewarded video (or any full-screen ad) set the flag before it took the screen.
    AppOpenAdManager::ResumeFromAds = true;
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 2);
    AppOpenAdManager::ResumeFromAds = false;

    AppOpenAdManager::ResumeAppNative = true;
    GoAwayAndBack();
    EXPECT_EQ(ads->AdUnitRequests(), 2);
    // The flag staying false shows that the return was turned away before any request was
    // prepared.
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

}  // namespace
