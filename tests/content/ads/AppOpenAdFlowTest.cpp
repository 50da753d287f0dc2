#include <gtest/gtest.h>

#include <thread>

#include "engine/core/GameObject.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/services/ads/AdTestFixture.h"

namespace {

using engine::GameObject;

// The app-open manager with the simulated mobile ads SDK behind it: the SDK answers and raises
// the ad's events on its own worker thread, and its test ad pauses the application while it is
// up.
class AppOpenAdFlowTest : public kivo::test::AdTest {
  protected:
    void SetUp() override {
        AdTest::SetUp();
        services::AnalyticsService::Instance().SetWriteFile(false);
        services::AnalyticsService::Instance().ClearEvents();
        GameObject& managers = GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        managers.AddComponent<AnalyticsManager>();
        managers.AddComponent<RemoteConfigControl>();
        manager = &GameObject::Create("AppOpen").AddComponent<AppOpenAdManager>();
    }
    void TearDown() override {
        AppOpenAdManager::ResumeFromAds = false;
        AppOpenAdManager::actionFullAds = nullptr;
        services::AnalyticsService::Instance().ClearEvents();
        AdTest::TearDown();
    }

    AdsManager* ads = nullptr;
    AppOpenAdManager* manager = nullptr;
};

TEST_F(AppOpenAdFlowTest, ColdStartGoesOnBehindThePaidAdAndItsCloseBringsNoResumeInterstitial) {
    ASSERT_TRUE(StepUntil([] { return services::MobileAdsSdk::Instance().IsStarted(); }));
    manager->Init();
    ASSERT_TRUE(StepUntil([&] { return manager->IsAdAvailable(); }));

    const std::thread::id mainThread = std::this_thread::get_id();
    int continued = 0;
    bool onMain = false;
    manager->ShowAdIfAvailable([&] {
        ++continued;
        onMain = std::this_thread::get_id() == mainThread;
        // What the loading screen does when its step ends.
        manager->isStart = false;
        AppOpenAdManager::ResumeFromAds = false;
    });
    ASSERT_TRUE(StepUntil([&] { return continued == 1; }, 2.0));
    EXPECT_TRUE(onMain);
    EXPECT_TRUE(services::AdSimulation::Instance().IsFullScreenShowing())
        << "the game goes on while the ad is still up";
    EXPECT_TRUE(manager->isShowingAd);

    services::AdSimulation::Instance().CloseFullScreen();
    ASSERT_TRUE(StepUntil([&] { return !manager->isShowingAd; }, 2.0));
    StepFrames(5);
    EXPECT_EQ(continued, 1);
    EXPECT_EQ(ads->AdUnitRequests(), 0)
        << "the pause around the app-open ad is not a return from the background";
    EXPECT_TRUE(StepUntil([&] { return manager->IsAdAvailable(); })) << "the next one loads";

    // A real trip to the background now asks for the resume interstitial.
    Engine().SetApplicationPaused(true);
    StepFrames(1);
    Engine().SetApplicationPaused(false);
    StepFrames(1);
    EXPECT_EQ(ads->AdUnitRequests(), 1);
    EXPECT_EQ(ads->LastAdUnitPosition(), "resume_app");
}

}  // namespace
