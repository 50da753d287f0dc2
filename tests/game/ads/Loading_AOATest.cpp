/*
 * Two tests follow a loading overlay from Show until it disappears, once with an app-open ad
 * loaded beforehand and once without. The fixture routes ad requests to a fake source and wires
 * the overlay's slider and screen by hand. The tests step game time and read the bar, IsShowing
 * and the static ResumeFromAds flag.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/Loading_AOA.h"
#include "game/analytics/RemoteConfigControl.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;

class LoadingAoaTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        // Must precede the creation of the manager, so that its requests reach the fake.
        AppOpenAdSource::SetDefault(source);
        GameObject& managers = GameObject::Create("Managers");
        managers.AddComponent<AdsManager>();
        managers.AddComponent<RemoteConfigControl>();
        manager = &GameObject::Create("AppOpen").AddComponent<AppOpenAdManager>();
        GameObject& root = GameObject::Create<RectTransform>("Loading_AOA");
        overlay = &root.AddComponent<Loading_AOA>();
        GameObject& screen = root.CreateChild<RectTransform>("_objLoading");
        overlay->_slider =
            screen.CreateChild<RectTransform>("_slider").AddComponent<engine::Slider>();
        overlay->_objLoading = screen;
        // Starts hidden, so an active screen later proves that Show turned it on.
        screen.SetActive(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        AppOpenAdSource::SetDefault(nullptr);
        // These two statics outlive the objects; left as they are, a raised flag or a stored
        // callback would carry over into the next test.
        AppOpenAdManager::ResumeFromAds = false;
        AppOpenAdManager::actionFullAds = nullptr;
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    [[nodiscard]] float Bar() const { return overlay->_slider->Value(); }

    std::shared_ptr<kivo::test::FakeAppOpenSource> source =
        std::make_shared<kivo::test::FakeAppOpenSource>();
    AppOpenAdManager* manager = nullptr;
    Loading_AOA* overlay = nullptr;
};

TEST_F(LoadingAoaTest, WithAnAdTheBarRunsOneSecondThenTheAdShowsAndTheOverlayGoesAfterIt) {
    // LoadAd opens the request that Succeed answers below; Succeed would throw without it. The ad
    // has to be there before Show for the overlay to take the short path.
    manager->LoadAd();
    auto ad = std::make_shared<AppOpenAd>();
    int shows = 0;
    // Showing the ad just counts. The test raises Opened and Paid itself to play the rest of the
    // ad's life.
    ad->show = [&] { ++shows; };
    source->Succeed(ad);

    overlay->Show();
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_TRUE(overlay->_objLoading->ActiveSelf());
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds);
    // One second plus a small margin: the bar has stopped at 0.9, the ad was shown once, and the
    // overlay stays up until the ad reports back.
    StepSeconds(1.05);
    EXPECT_FLOAT_EQ(Bar(), 0.9f);
    EXPECT_EQ(shows, 1);
    EXPECT_TRUE(overlay->IsShowing());
    ad->Opened.Invoke();
    ad->Paid.Invoke(1000, "USD");
    EXPECT_FALSE(overlay->IsShowing()) << "asked again with the ad gone, it finishes at once";
    EXPECT_FALSE(overlay->_objLoading->ActiveSelf());
    // 4.9 s and then 5.1 s after the overlay went, on either side of the 5 s hold.
    StepSeconds(4.9);
    EXPECT_TRUE(AppOpenAdManager::ResumeFromAds) << "held 5 s, so the ad's close brings no other";
    StepSeconds(0.2);
    EXPECT_FALSE(AppOpenAdManager::ResumeFromAds);
}

TEST_F(LoadingAoaTest, WithoutAnAdTheBarTakesSixSecondsAndNothingShows) {
    overlay->Show();
    // 5.9 s and then 6.1 s bracket the six seconds of the slow path; just before the end the bar
    // is still below 0.9.
    StepSeconds(5.9);
    EXPECT_TRUE(overlay->IsShowing());
    EXPECT_LT(Bar(), 0.9f);
    StepSeconds(0.2);
    EXPECT_FALSE(overlay->IsShowing());
    EXPECT_FALSE(overlay->_objLoading->ActiveSelf());
}

}  // namespace
