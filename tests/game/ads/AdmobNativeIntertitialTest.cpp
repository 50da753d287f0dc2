/*
 * Tests the full-screen native ad over a fake source that answers load requests only when a test
 * tells it to. The fixture wires the ad component to a small template; a test stocks ads, shows
 * one, steps the clock and closes it through the button or the ad's own events. What is checked is
 * the state around the ad: game time, sound, other native views, the stock and the continuation.
 * Two waits shape the steps: the close button comes after 3 s of real time, and the continuation
 * runs 0.1 s after the close.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/KivoPanel.h"
#include "game/runtime/NativeAdHolder.h"
#include "game/stage/SoundBase.h"
#include "tests/game/ads/FakeAdSources.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::GameObject;
using engine::RectTransform;
using kivo::test::FakeNativeSource;
using kivo::test::MakeNativeAd;

class Screen : public Kivo::Runtime::KivoPanel {};

class AdmobNativeIntertitialTest : public kivo::test::EngineTest {
  protected:
    // The fake source becomes the default before the ad component exists, so no request can go to
    // another source. The data folder is set before preferences are discarded, so that later reads
    // come from the test's own folder.
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        Kivo::Runtime::NativeAdSource::SetDefault(source);
        GameObject& managers = GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        config = &managers.AddComponent<RemoteConfigControl>();
        native = &managers.AddComponent<AdmobNativeIntertitial>();
        ads->nativeIntertitial = *native;
        BuildTemplate();
    }
    void TearDown() override {
        // Time scale, default source, resume flag, preferences and data folder are process-wide
        // and would carry over into the next test. A test that stops with an ad still up would
        // leave the scale at 0.
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
        Kivo::Runtime::NativeAdSource::SetDefault(nullptr);
        AppOpenAdManager::ResumeAppNative = false;
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    // The smallest template with every slot, inactive as authored.
    void BuildTemplate() {
        GameObject& canvas = GameObject::Create<RectTransform>("canvasNativeInter");
        native->canvas = canvas.AddComponent<engine::Canvas>();
        GameObject& content = canvas.CreateChild<RectTransform>("objContent");
        native->objContent = content;
        native->rawBigImage =
            content.CreateChild<RectTransform>("rawBigImage").AddComponent<engine::UiImage>();
        native->rawIcon =
            content.CreateChild<RectTransform>("rawIcon").AddComponent<engine::RawImage>();
        native->rawAdChoice =
            content.CreateChild<RectTransform>("rawAdChoice").AddComponent<engine::RawImage>();
        native->tmpHeadline =
            content.CreateChild<RectTransform>("tmpHeadline").AddComponent<engine::Text>();
        native->tmpAdvertiser =
            content.CreateChild<RectTransform>("tmpAdvertiser").AddComponent<engine::Text>();
        native->tmpCta = content.CreateChild<RectTransform>("tmpCta").AddComponent<engine::Text>();
        GameObject& timer = content.CreateChild<RectTransform>("groupTimer");
        timerGroup = &timer;
        native->tmpTimer =
            timer.CreateChild<RectTransform>("tmpTimer").AddComponent<engine::Text>();
        native->btnClose =
            content.CreateChild<RectTransform>("btnClose").AddComponent<engine::Button>();
        // Whether this object is active is how the tests tell that the ad is up; the canvas above
        // it stays active.
        content.SetActive(false);
    }

    // Loads one ad into the stock (the first request is made by the start-up of the SDK).
    std::shared_ptr<Kivo::Runtime::NativeAdContent> Stock(const std::string& name) {
        // The request has to come first, since Succeed answers one that is waiting. The returned
        // ad lets a test compare identity, not just the headline.
        native->RequestNativeAds();
        auto ad = MakeNativeAd(name, 2);
        source->Succeed(ad);
        return ad;
    }

    [[nodiscard]] bool CloseShown() const { return native->btnClose->GetGameObject().ActiveSelf(); }
    // Invokes the handler directly, without a pointer event, so it reaches the ad whether or not
    // the button is visible.
    void Close() { native->btnClose->onClick.Invoke(); }

    std::shared_ptr<FakeNativeSource> source = std::make_shared<FakeNativeSource>();
    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
    AdmobNativeIntertitial* native = nullptr;
    GameObject* timerGroup = nullptr;
};

TEST_F(AdmobNativeIntertitialTest, ShowFreezesGameAndPerformersUntilClosedAndContinuesOnce) {
    engine::AudioEngine audio(
        engine::AudioSettings{engine::AudioDeviceKind::Offline, 48000, 1, 512});
    GameObject& performer = GameObject::Create("Performer");
    auto& sound = performer.AddComponent<engine::AudioSource>();
    // Four seconds of sound are enough for the whole test: about 1 s before the ad, none while
    // paused and about 1.15 s after it, so the clip does not run out before the last check.
    sound.SetClip(
        engine::AudioClip::Create("tone", std::vector<float>(48000 * 4, 0.25f), 1, 48000));
    sound.Play();
    auto& base = performer.AddComponent<SoundBase>();
    base.audioSource = sound;
    // A showing screen with a native-ad view, and a hidden one whose view is already off.
    auto makeScreen = [](const std::string& name, float alpha) -> Kivo::Runtime::NativeAdHolder& {
        GameObject& object = GameObject::Create<RectTransform>(name);
        // Alpha is what makes one screen count as showing and the other as hidden. Both holders
        // are registered with their panel in the same way.
        object.AddComponent<engine::CanvasGroup>().SetAlpha(alpha);
        auto& panel = object.AddComponent<Screen>();
        auto& holder = object.CreateChild<RectTransform>("nativeAd")
                           .AddComponent<Kivo::Runtime::NativeAdHolder>();
        panel.nativeAdHolders.emplace_back(holder);
        return holder;
    };
    Kivo::Runtime::NativeAdHolder& shownView = makeScreen("Shown", 1.0f);
    Kivo::Runtime::NativeAdHolder& hiddenView = makeScreen("Hidden", 0.0f);
    hiddenView.GetGameObject().SetActive(false);
    auto ad = Stock("Tunes");
    StepSeconds(1.0);
    const float heardBefore = sound.Time();
    // Makes sure the sound was really advancing; otherwise the later check that it stood still
    // would prove nothing.
    ASSERT_GT(heardBefore, 0.5f);

    int continued = 0;
    native->ShowNativeIntertitial([&] { ++continued; });
    EXPECT_TRUE(native->objContent->ActiveSelf());
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_TRUE(sound.IsPaused());
    EXPECT_FALSE(shownView.GetGameObject().ActiveSelf());
    EXPECT_EQ(native->tmpHeadline->GetText(), "Tunes");
    EXPECT_EQ(native->tmpCta->GetText(), "Install");
    EXPECT_EQ(native->rawAdChoice->GetTexture(), ad->adChoicesLogo);

    // The countdown runs on real time while game time stands still: 4, 3, 2, 1, then the close
    // button.
    std::vector<std::string> shown;
    // 178 frames at 60 a second are 2.97 s, just short of the 3 s at which the close button
    // appears. The 0.1 s stepped after the loop crosses that mark.
    for (int frame = 0; frame < 60 * 3 - 2; ++frame) {
        StepFrames(1);
        // Keeps a text only when it differs from the last one, which turns 178 readings into the
        // sequence of values the player sees.
        if (shown.empty() || shown.back() != native->tmpTimer->GetText()) {
            shown.push_back(native->tmpTimer->GetText());
        }
        ASSERT_FALSE(CloseShown()) << "frame " << frame;
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"4", "3", "2", "1"}));
    StepSeconds(0.1);
    EXPECT_TRUE(CloseShown());
    EXPECT_FALSE(timerGroup->ActiveSelf());
    EXPECT_TRUE(sound.IsPaused());
    // Some 3 s of real time have passed, yet the playing position may differ by no more than 0.05
    // s.
    EXPECT_NEAR(sound.Time(), heardBefore, 0.05f);

    Close();
    Close();  // a second tap changes nothing
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(ads->DoneAdsInterval()) << "closing restarts the interstitial interval";
    EXPECT_EQ(continued, 0) << "the continuation waits 0.1 s";
    StepSeconds(0.15);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(native->objContent->ActiveSelf());
    EXPECT_TRUE(sound.IsPlaying());
    EXPECT_TRUE(shownView.GetGameObject().ActiveSelf());
    EXPECT_FALSE(hiddenView.GetGameObject().ActiveSelf()) << "only showing screens get theirs back";
    StepSeconds(1.0);
    EXPECT_EQ(continued, 1);
    // About 1.15 s have passed since the close, so sound that resumed where it paused is well past
    // this mark.
    EXPECT_GT(sound.Time(), heardBefore + 0.5f);
}

TEST_F(AdmobNativeIntertitialTest, ARequestWhileTheAdIsUpWaitsAndBothContinuationsRunOnce) {
    // Two ads are stocked so that a second one could be shown; with one, the headline check below
    // would pass without proving anything.
    Stock("First");
    Stock("Second");
    std::vector<std::string> continued;
    native->ShowNativeIntertitial([&] { continued.push_back("back"); });
    StepSeconds(1.0);
    // A return from the background asks again while the ad is still up.
    native->ShowNativeIntertitial([&] { continued.push_back("resume_app"); });
    EXPECT_EQ(native->tmpHeadline->GetText(), "First") << "no second ad over the first";
    StepSeconds(3.0);
    Close();
    StepSeconds(0.15);
    // Both continuations belong to the one ad that was shown, and run in the order in which they
    // were asked for.
    EXPECT_EQ(continued, (std::vector<std::string>{"back", "resume_app"}));
    EXPECT_FALSE(native->IsShowing());
    StepSeconds(1.0);
    EXPECT_EQ(continued.size(), 2u);
}

TEST_F(AdmobNativeIntertitialTest, StockTakesQueuedAdsFirstRefillsAndThenRepeatsLoadedOnes) {
    EXPECT_FALSE(native->IsNativeReady());
    int continued = 0;
    native->ShowNativeIntertitial([&] { ++continued; });
    EXPECT_FALSE(native->objContent->ActiveSelf()) << "nothing ready: nothing happens";
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);

    auto first = Stock("First");
    native->RequestNativeAds();
    auto second = MakeNativeAd("Second");
    source->Succeed(second);
    // With two ads waiting the stock is full, so the count of requests must not move.
    const std::size_t requests = source->requests.size();
    native->RequestNativeAds();
    EXPECT_EQ(source->requests.size(), requests) << "a full stock asks for nothing";

    auto showAndClose = [&] {
        native->ShowNativeIntertitial([&] { ++continued; });
        // 3.1 s passes the countdown and 0.2 s the wait after the close, so the continuation has
        // run when this returns. The ad just shown can still be read as the current one.
        StepSeconds(3.1);
        Close();
        StepSeconds(0.2);
        return native->CurrentAd();
    };
    EXPECT_EQ(showAndClose(), first);
    EXPECT_EQ(source->Pending(), 1) << "taking an ad from the stock asks for the next";
    // From here the test answers no further request, so nothing new can enter the stock.
    source->Fail();
    EXPECT_EQ(showAndClose(), second);
    // The stock is empty and every later load fails: the ads seen before come back.
    for (int show = 0; show < 3; ++show) {
        const auto again = showAndClose();
        EXPECT_TRUE(again == first || again == second);
    }
    // One show of each ad and three repeats make 5. The first call, with nothing ready, must not
    // have run its continuation, neither then nor later.
    EXPECT_EQ(continued, 5);
    // Showing an ad again does not count as loading one.
    EXPECT_EQ(native->LoadedCount(), 2u);
}

TEST_F(AdmobNativeIntertitialTest, FailedLoadsRetryAfterTwoFourEightAndEightSeconds) {
    native->RequestNativeAds();
    std::vector<double> gaps;
    for (int attempt = 0; attempt < 5; ++attempt) {
        const double failedAt = engine::Time::TimeSinceStart();
        source->Fail();
        // Steps frame by frame until the retry is waiting. The gap is taken from the time stored
        // with that request, so it can be off by a few frames, which the 0.05 s tolerance covers.
        while (source->Pending() == 0) {
            StepFrames(1);
        }
        gaps.push_back(source->requests.back().at - failedAt);
    }
    // The delay doubles with each failure in a row and stops at 8 s: the third failure gives 8,
    // and so do the fourth and the fifth.
    const std::vector<double> expected = {2, 4, 8, 8, 8};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_NEAR(gaps[i], expected[i], 0.05) << "retry " << i;
    }
    // A success starts the count again.
    source->Succeed(MakeNativeAd("Late"));
    EXPECT_EQ(native->AttempReload(), 0);
}

TEST_F(AdmobNativeIntertitialTest, ClosingTheAdsPageClosesTheTemplateAndLetsResumeAdsBackLater) {
    auto ad = Stock("Page");
    int continued = 0;
    native->ShowNativeIntertitial([&] { ++continued; });
    StepSeconds(1.0);
    ad->Clicked.Invoke();
    EXPECT_TRUE(AppOpenAdManager::ResumeAppNative);
    // Just 1 s of the 3 s countdown has run, so no close button is up yet; the ad's own Closed
    // event is enough to end the show.
    ad->Closed.Invoke();
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    StepSeconds(0.15);
    EXPECT_EQ(continued, 1);
    EXPECT_FALSE(native->objContent->ActiveSelf());
    EXPECT_TRUE(AppOpenAdManager::ResumeAppNative) << "cleared 1 s after the close";
    // Brings the time since the close to 1.15 s, past the 1 s for which resume ads are held back.
    StepSeconds(1.0);
    EXPECT_FALSE(AppOpenAdManager::ResumeAppNative);
}

TEST_F(AdmobNativeIntertitialTest, AnAdWithoutImagesKeepsTheLastPicturesAndStillCloses) {
    auto pictured = Stock("Pictured");
    native->ShowNativeIntertitial(nullptr);
    // Taken at once as copies, to compare with what the template holds after later shows.
    const engine::Texture big = native->rawBigImage->GetSprite().texture;
    const engine::Texture icon = native->rawIcon->GetTexture();
    EXPECT_EQ(big, pictured->images[0]);
    EXPECT_TRUE(icon == pictured->images[0] || icon == pictured->images[1]);
    StepSeconds(3.1);
    Close();
    StepSeconds(0.2);
    // The picture loop (a new picture every second of game time) stops with the template.
    StepSeconds(1.5);
    // Game time stood still while the ad was up, so the loop could not advance then. After the
    // close 1.7 s of game time pass, enough for a change if the loop were still running.
    EXPECT_EQ(native->rawBigImage->GetSprite().texture, big);

    native->RequestNativeAds();
    // Built by hand because Stock makes ads with two images, and this one must have none.
    source->Succeed(MakeNativeAd("Bare", 0));
    int continued = 0;
    native->ShowNativeIntertitial([&] { ++continued; });
    EXPECT_EQ(native->tmpHeadline->GetText(), "Bare");
    EXPECT_EQ(native->rawBigImage->GetSprite().texture, big);
    EXPECT_EQ(native->rawIcon->GetTexture(), icon);
    StepSeconds(3.1);
    ASSERT_TRUE(CloseShown());
    Close();
    StepSeconds(0.2);
    EXPECT_EQ(continued, 1);
}

}  // namespace
