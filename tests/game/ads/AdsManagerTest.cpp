#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "tests/support/TestEngine.h"

namespace {

class AdsManagerTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        AdsManager::forceAdsPosition.clear();
        ads = &engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        config = &engine::GameObject::Create("Config").AddComponent<RemoteConfigControl>();
    }
    void TearDown() override {
        EngineTest::TearDown();
        AdsManager::forceAdsPosition.clear();
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
};

TEST_F(AdsManagerTest, EveryRequestContinuesAtOnceExactlyOnce) {
    struct Case {
        bool isDebug;
        bool interOn;
        const char* recordedPosition;
    };
    // A request that interstitials may not serve does not even record its placement.
    const Case cases[] = {{false, true, "choose_mode"}, {true, true, ""}, {false, false, ""}};
    for (const Case& c : cases) {
        AdsManager::forceAdsPosition.clear();
        ads->isDebug = c.isDebug;
        config->inter_ad_on_off = c.interOn;
        int continued = 0;
        bool hasAdRan = false;
        ads->ShowAdUnit([&] { ++continued; }, "choose_mode", [&] { hasAdRan = true; }, true, false);
        EXPECT_EQ(continued, 1);
        EXPECT_FALSE(hasAdRan) << "no ad is shown, so hasAd never runs";
        EXPECT_EQ(AdsManager::forceAdsPosition, c.recordedPosition);
        StepFrames(3);
        EXPECT_EQ(continued, 1);
    }
    // An empty continuation is allowed.
    ads->ShowAdUnit(nullptr, "back", nullptr, true, true);

    int rewarded = 0;
    ads->ShowRewardVideo([&] { ++rewarded; }, "unlock item");
    EXPECT_EQ(rewarded, 1);
}

TEST_F(AdsManagerTest, IntervalRunsOnGameTimeAndRestartsInFull) {
    config->inter_ad_capping_time = 12;
    ads->SetAdsInterval();
    EXPECT_FALSE(ads->DoneAdsInterval());

    // Frozen game time (a full-screen ad) does not count.
    engine::Time::SetTimeScale(0.0f);
    StepSeconds(20);
    EXPECT_FALSE(ads->DoneAdsInterval());
    engine::Time::SetTimeScale(1.0f);

    StepSeconds(9);
    ads->SetAdsInterval();  // 3 s before the end: a whole new interval
    StepSeconds(11);
    EXPECT_FALSE(ads->DoneAdsInterval());
    StepSeconds(1.1);
    EXPECT_TRUE(ads->DoneAdsInterval());
}

TEST_F(AdsManagerTest, DoneCounterPersistsAndGatesInterstitials) {
    EXPECT_FALSE(ads->IsDone());
    ads->SetDone();
    EXPECT_TRUE(ads->IsDone());
    engine::PlayerPrefs::Discard();  // what the next launch reads from disk
    EXPECT_EQ(engine::PlayerPrefs::GetInt("done_ads"), 1);
    EXPECT_FALSE(ads->IsNoAds());
}

TEST_F(AdsManagerTest, SecondManagerRemovesItself) {
    engine::GameObject::Create("AdsManager2").AddComponent<AdsManager>();
    StepFrames(1);
    EXPECT_EQ(engine::GameObject::FindByPath("AdsManager2"), nullptr);
    EXPECT_EQ(AdsManager::instance.Get(), ads);
}

}  // namespace
