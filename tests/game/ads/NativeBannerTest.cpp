/*
 * A NativeBanner runs here on the shared view fixture, covering filling with revenue reporting,
 * the switch that turns it off, and its retry delays. MakeBanner steps the frames the banner needs
 * to get its request out, so the config switch has to be set before it and answers come after it.
 * Revenue is read back from the analytics singleton, which outlives the test, so its events are
 * cleared before and after.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/NativeBanner.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/game/ads/NativeViewFixture.h"

namespace {

using kivo::test::MakeNativeAd;

class NativeBannerTest : public kivo::test::NativeViewTest {
  protected:
    NativeBanner& MakeBanner() {
        auto& banner = holder->AddComponent<NativeBanner>();
        banner.itemNativeAds = *view;
        StepFrames(2);  // Start, then the request from the main-thread queue
        return banner;
    }
};

TEST_F(NativeBannerTest, FillsOnTheNextFrameAndReportsRevenueForItsUnit) {
    engine::GameObject::Create("Analytics").AddComponent<AnalyticsManager>();
    // With file writing off the test works on the events held in memory.
    services::AnalyticsService::Instance().SetWriteFile(false);
    services::AnalyticsService::Instance().ClearEvents();
    MakeBanner();
    ASSERT_EQ(source->Pending(), 1);
    EXPECT_EQ(source->requests[0].unit, AdConfig::NativeAdId);
    auto ad = MakeNativeAd("Choir");
    // These two names come back below as ad_platform and ad_source.
    ad->adapterClassName = "SimAdapter";
    ad->adSourceName = "SimSource";
    source->Succeed(ad);
    StepFrames(1);
    ASSERT_TRUE(Filled());
    EXPECT_EQ(view->bigIcon->GetTexture(), ad->icon);

    // The amount is in millionths: 2500 / 1,000,000 = 0.0025, the value expected in the event.
    ad->Paid.Invoke(2500, "USD");
    const auto events = services::AnalyticsService::Instance().Events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].name, "ad_impression");
    // Compared as a list, so the order of the parameters counts as well as their values.
    const std::vector<services::AnalyticsParameter> expected = {
        {"ad_platform", std::string("SimAdapter")},
        {"ad_source", std::string("SimSource")},
        {"ad_unit_name", std::string(AdConfig::NativeAdId)},
        {"ad_format", std::string("NATIVE_BANNER")},
        {"value", 0.0025},
        {"currency", std::string("USD")}};
    EXPECT_EQ(events[0].parameters, expected);
    services::AnalyticsService::Instance().ClearEvents();
}

TEST_F(NativeBannerTest, SwitchedOffItTurnsItselfOffWheneverEnabledAndNeverLoads) {
    config->native_ad_on_off = false;
    NativeBanner& banner = MakeBanner();
    EXPECT_FALSE(banner.GetGameObject().ActiveSelf());
    // A second activation has to end the same way: the banner switches its object off again and no
    // request goes out.
    holder->SetActive(true);
    StepFrames(2);
    EXPECT_FALSE(holder->ActiveSelf());
    EXPECT_TRUE(source->requests.empty());
}

TEST_F(NativeBannerTest, FailedLoadsRetryWithGrowingDelaysCappedAtEightSeconds) {
    MakeBanner();
    // Four failures and four retries leave a fifth request open, which the Succeed below answers.
    // This series opens at 4 s, while the one after a success opens at 2 s; both double up to 8 s.
    ExpectGaps(RetryGaps(4), {4, 8, 8, 8});
    source->Succeed(MakeNativeAd("Once"));
    // After a success the count starts from 0 again.
    static_cast<NativeBanner*>(holder->GetComponent<NativeBanner>())->RequestNativeAd();
    StepFrames(1);
    ExpectGaps(RetryGaps(4), {2, 4, 8, 8});
}

}  // namespace
