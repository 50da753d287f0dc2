/*
 * A base for tests of components that load a native ad into a view. SetUp builds the managers, a
 * fading panel and a holder with a placeholder and an inactive view, and makes a fake source the
 * default. A derived test adds its loader to holder, then answers requests through source.
 * RetryGaps and ExpectGaps measure in game time how long that loader waits after each failure.
 * TearDown takes the objects down first and resets the global state after them.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/ItemNativeAds.h"
#include "game/analytics/RemoteConfigControl.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace kivo::test {

// A panel's fade group holding a native-ad view: the loader's object with a placeholder and an
// inactive view template beside it, as the layouts build them.
class NativeViewTest : public EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        Kivo::Runtime::NativeAdSource::SetDefault(source);
        engine::GameObject& managers = engine::GameObject::Create("Managers");
        // Made before a test adds its loader, so the switches in ads and config can still be
        // changed in between.
        ads = &managers.AddComponent<AdsManager>();
        config = &managers.AddComponent<RemoteConfigControl>();
        engine::GameObject& panel = engine::GameObject::Create<engine::RectTransform>("Panel");
        group = &panel.AddComponent<engine::CanvasGroup>();
        holder = &panel.CreateChild<engine::RectTransform>("nativeAds");
        placeholder = &holder->CreateChild<engine::RectTransform>("load");
        engine::GameObject& viewObject =
            holder->CreateChild<engine::RectTransform>("itemNativeAds");
        view = &viewObject.AddComponent<ItemNativeAds>();
        view->load = *placeholder;
        view->bigIcon = viewObject.CreateChild<engine::RectTransform>("bigIcon")
                            .AddComponent<engine::RawImage>();
        view->smallIconChoice = viewObject.CreateChild<engine::RectTransform>("smallIconChoice")
                                    .AddComponent<engine::RawImage>();
        view->headline =
            viewObject.CreateChild<engine::RectTransform>("headline").AddComponent<engine::Text>();
        view->advertiser = viewObject.CreateChild<engine::RectTransform>("advertiser")
                               .AddComponent<engine::Text>();
        view->cta =
            viewObject.CreateChild<engine::RectTransform>("cta").AddComponent<engine::Text>();
        // Filled depends on this: an active view then means that a loader turned it on.
        viewObject.SetActive(false);
    }
    void TearDown() override {
        EngineTest::TearDown();
        Kivo::Runtime::NativeAdSource::SetDefault(nullptr);
        // Click tests raise this static flag; left set, it would carry over into the next test.
        AppOpenAdManager::ResumeFromAds = false;
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    // The view is on, the placeholder is off and hasAd is set. A swap that is half done counts as
    // not filled.
    [[nodiscard]] bool Filled() const {
        return view->GetGameObject().ActiveSelf() && !placeholder->ActiveSelf() && view->hasAd;
    }

    // Fails `count` loads in a row and returns the game-time gaps before each new request.
    std::vector<double> RetryGaps(int count) {
        std::vector<double> gaps;
        for (int i = 0; i < count; ++i) {
            const double failedAt = engine::Time::TimeSinceStart();
            // Needs an open request, or Fail throws; a loader must have asked before RetryGaps is
            // called.
            source->Fail();
            while (source->Pending() == 0) {
                StepFrames(1);
            }
            // Takes the time stored with the request: a failure at 1.0 s and a new request at 5.02
            // s give 4.02, within the tolerance of an expected 4.
            gaps.push_back(source->requests.back().at - failedAt);
        }
        // The last retry is still open here, so the caller can go straight on with Succeed.
        return gaps;
    }

    static void ExpectGaps(const std::vector<double>& gaps, const std::vector<double>& expected) {
        // A size mismatch ends this helper alone, because ASSERT returns from the function it
        // stands in; the calling test is marked failed but carries on.
        ASSERT_EQ(gaps.size(), expected.size());
        for (std::size_t i = 0; i < gaps.size(); ++i) {
            // A retry is asked for from the main-thread queue: up to two frames late.
            EXPECT_NEAR(gaps[i], expected[i], 0.04) << "retry " << i;
        }
    }

    // The test framework builds a new fixture for each test, so the request list starts empty.
    std::shared_ptr<FakeNativeSource> source = std::make_shared<FakeNativeSource>();
    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
    engine::CanvasGroup* group = nullptr;
    engine::GameObject* holder = nullptr;
    engine::GameObject* placeholder = nullptr;
    ItemNativeAds* view = nullptr;
};

}  // namespace kivo::test
