/*
 * These tests cover a loader that requests one native ad, holds it until its canvas group is fully
 * opaque and then fills its view. MakeLoader lets the request out before it returns, so a test
 * sets the switches in ads and config before calling it and answers through source afterwards.
 * Retry delays are measured with the helpers of the shared fixture.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/NativeAdsLoadOnce.h"
#include "tests/game/ads/NativeViewFixture.h"

namespace {

using kivo::test::MakeNativeAd;

class NativeAdsLoadOnceTest : public kivo::test::NativeViewTest {
  protected:
    NativeAdsLoadOnce& MakeLoader() {
        auto& loader = holder->AddComponent<NativeAdsLoadOnce>();
        // The view and group are handed over before the frame is stepped, so they are in place
        // when the request goes out.
        loader.itemNativeAds = *view;
        loader.CanvasGroup(group);
        StepFrames(1);  // the request runs from the main-thread queue
        return loader;
    }
};

TEST_F(NativeAdsLoadOnceTest, FillsItsViewOnlyOnceThePanelIsFullyOpaque) {
    group->SetAlpha(0.0f);
    NativeAdsLoadOnce& loader = MakeLoader();
    ASSERT_EQ(source->Pending(), 1);
    EXPECT_EQ(source->requests[0].unit, config->native_ad_id);
    auto ad = MakeNativeAd("Drums", 2);
    ad->icon = {};  // no icon: the first image stands in
    source->Succeed(ad);
    EXPECT_TRUE(loader.HasAd());
    for (const float alpha : {0.0f, 0.5f, 0.99f}) {
        group->SetAlpha(alpha);
        // Three frames at each alpha give the loader room to fill too early; even 0.99 has to
        // leave the placeholder up.
        StepFrames(3);
        EXPECT_FALSE(Filled()) << "alpha " << alpha;
        EXPECT_TRUE(placeholder->ActiveSelf());
    }
    group->SetAlpha(1.0f);
    StepFrames(1);
    ASSERT_TRUE(Filled());
    EXPECT_EQ(view->headline->GetText(), "Drums");
    EXPECT_EQ(view->cta->GetText(), "Install");
    EXPECT_EQ(view->bigIcon->GetTexture(), ad->images[0]);
    EXPECT_EQ(view->smallIconChoice->GetTexture(), ad->adChoicesLogo);

    // A view shows the first ad it gets.
    loader.RequestNativeAd();
    // Lets the second request out of the queue; without this frame Succeed would find nothing open
    // and throw.
    StepFrames(1);
    source->Succeed(MakeNativeAd("Bass"));
    StepFrames(2);
    EXPECT_EQ(view->headline->GetText(), "Drums");
}

TEST_F(NativeAdsLoadOnceTest, LoadsNothingInDebugOrWhileNativeAdsAreSwitchedOff) {
    // Each row has one reason not to load: debug with native ads on, then native ads off without
    // debug.
    struct Case {
        bool debug;
        bool nativeOn;
    };
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        ads->isDebug = c.debug;
        config->native_ad_on_off = c.nativeOn;
        // The loader of the first round stays on the holder, so the second round checks both.
        MakeLoader();
        StepFrames(2);
        EXPECT_TRUE(source->requests.empty()) << c.debug << c.nativeOn;
    }
}

TEST_F(NativeAdsLoadOnceTest, AClickKeepsTheResumeAdAwayUntilASecondAfterTheClose) {
    group->SetAlpha(1.0f);
    MakeLoader();
    auto ad = MakeNativeAd("Keys");
    source->Succeed(ad);
    StepFrames(1);
    ad->Clicked.Invoke();
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    ad->Closed.Invoke();
    // 0.9 s and then 1.1 s after Closed bracket the one second; the click alone raises the flag
    // and starts no countdown that the test waits for.
    StepSeconds(0.9);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    StepSeconds(0.2);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(NativeAdsLoadOnceTest, FailedLoadsRetryWithGrowingDelaysCappedAtEightSeconds) {
    MakeLoader();
    ExpectGaps(RetryGaps(3), {4, 8, 8});
}

}  // namespace
