// Start-up of the ad SDKs: game time held while consent is gathered (30 s of real time at most),
// then both SDKs once; the direct interstitial's load and show rules.
#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobIntertitialAds.h"
#include "game/ads/AdsConsentController.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsStartupController.h"
#include "game/ads/GDPRManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "tests/game/ads/AdTestKit.h"
#include "tests/support/TestEngine.h"

namespace {

using services::AdFormat;

// Consent that answers only when the test says so.
class HeldConsent : public AdsConsentController {
  public:
    // Keeps the completion instead of calling it, so the start-up goes on waiting until a test
    // calls held itself.
    void GatherConsent(Completion onComplete) override { held = std::move(onComplete); }
    Completion held;
};

// SetUp builds the services without a start-up controller. A test that needs the start-up sequence
// adds it with MakeStartup; the direct interstitial tests drive direct alone.
class AdsStartupTest : public kivo::test::EngineTest {
  protected:
    void SetUp() override {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        // The flag is static and outlives a test, so it is emptied before and after each one. A
        // true left behind would break the test that expects it to have no value.
        AdsStartupController::_isInitialized.reset();
        engine::GameObject& services = engine::GameObject::Create("Services");
        ads = &services.AddComponent<AdsManager>();
        services.AddComponent<RemoteConfigControl>();
        direct = &services.AddComponent<AdmobIntertitialAds>();
        ads->AdmobIntertitial = *direct;
    }
    // Start-up stops game time, so a test that ends early could leave the scale at 0 for the next
    // one. The static flag and the preferences are cleared after the base teardown, so nothing
    // that runs during it can leave values behind.
    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
        AdsStartupController::_isInitialized.reset();
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }
    // The consent type is a parameter so that a test can put HeldConsent in place of the real
    // component. No frame is stepped here, which means the controller has its consent reference
    // before the caller's first step.
    template <class Consent = AdsConsentController>
    Consent& MakeStartup() {
        engine::GameObject& object = engine::GameObject::Create("AdsStartup");
        auto& startup = object.AddComponent<AdsStartupController>();
        auto& consent = object.AddComponent<Consent>();
        startup._consentController = consent;
        return consent;
    }
    static bool MediationStarted() { return services::MediationSdk::Instance().IsStarted(); }
    static bool MobileStarted() { return services::MobileAdsSdk::Instance().IsStarted(); }

    // Members are destroyed in reverse order, so the UI system goes before the SDK scope. The two
    // raw pointers below own nothing.
    kivo::test::AdSdkScope adSdks;
    engine::UiSystem ui{Engine()};
    AdsManager* ads = nullptr;
    AdmobIntertitialAds* direct = nullptr;
};

// One way for consent to settle. When updateFails is set, the form is not reached and answer plays
// no part.
struct ConsentCase {
    const char* name;
    bool required;
    services::ConsentAnswer answer;
    bool updateFails;
};

// The cases differ only in the number of forms shown: 0, 1, 1 and 0 in this order. A form that
// ends in an error still counts as shown.
const ConsentCase ConsentCases[] = {
    {"NotRequired", false, services::ConsentAnswer::Consent, false},
    {"FormAnswered", true, services::ConsentAnswer::Decline, false},
    {"FormFails", true, services::ConsentAnswer::Error, false},
    {"UpdateFails", true, services::ConsentAnswer::Consent, true},
};

class ConsentStartupTest : public AdsStartupTest,
                           public ::testing::WithParamInterface<ConsentCase> {};

TEST_P(ConsentStartupTest, GameTimeStandsStillUntilConsentIsSettledThenBothSdksStartOnce) {
    const ConsentCase& c = GetParam();
    adSdks.Sim().SetConsent(c.required, c.answer);
    adSdks.Sim().SetConsentUpdateFails(c.updateFails);
    MakeStartup();
    StepFrames(2);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_FALSE(MediationStarted());
    // This stays far below the 30 s limit, so game time can only have come back because consent
    // settled.
    StepSeconds(1.5);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_TRUE(AdsStartupController::Instance->IsDidResumeGame());
    // Errors are logged and the SDKs start all the same.
    EXPECT_TRUE(MediationStarted());
    EXPECT_TRUE(MobileStarted());
    // Comparing with a filled optional fails for an empty flag as well as for false.
    EXPECT_EQ(AdsStartupController::_isInitialized, std::optional<bool>(true));
    EXPECT_EQ(services::MobileAdsSdk::Instance().TestDeviceIds().size(), 2u);
    EXPECT_TRUE(services::MobileAdsSdk::Instance().RaisesEventsOnMainThread());
    EXPECT_EQ(services::MobileAdsSdk::Instance().Consent().FormsShown(), c.required && !c.updateFails ? 1 : 0);
    // The mobile-ads formats are asked for once that SDK has started.
    EXPECT_TRUE(direct->IsCanShowInterstitial());
    // Another run of the start-up starts nothing again.
    AdsStartupController::Instance->StartAdSdks();
    EXPECT_EQ(AdsStartupController::_isInitialized, std::optional<bool>(true));
}

INSTANTIATE_TEST_SUITE_P(Consent, ConsentStartupTest, ::testing::ValuesIn(ConsentCases),
                         [](const auto& test) { return std::string(test.param.name); });

TEST_F(AdsStartupTest, ConsentThatNeverSettlesGivesTheGameItsTimeBackAfter30RealSeconds) {
    HeldConsent& consent = MakeStartup<HeldConsent>();
    StepFrames(2);
    const double gameTime = engine::Time::TimeSinceStart();
    // Game time stands still, so this steps real time. Together with the two frames above it is
    // still under 30 s, and the 0.2 s that follow reach the limit.
    StepSeconds(29.8);
    EXPECT_EQ(engine::Time::TimeScale(), 0.0f);
    EXPECT_EQ(engine::Time::TimeSinceStart(), gameTime) << "no game time has passed";
    StepSeconds(0.2);
    EXPECT_EQ(engine::Time::TimeScale(), 1.0f);
    EXPECT_FALSE(MediationStarted()) << "the SDKs still wait for consent";
    // Stops the test if start-up never handed over a completion, because the next line calls it.
    ASSERT_TRUE(consent.held);
    // Consent settles after the limit has passed. The limit gave back game time only; the SDKs
    // start from this call.
    consent.held(std::nullopt);
    StepSeconds(1.0);
    EXPECT_TRUE(MediationStarted());
    EXPECT_TRUE(MobileStarted());
}

TEST_F(AdsStartupTest, AMobileSdkStartWithoutStatusLeavesItUnstarted) {
    adSdks.Sim().SetStartFails(true);
    MakeStartup();
    StepSeconds(2.0);
    EXPECT_TRUE(MediationStarted());
    // The flag stays empty instead of turning false, while mediation starts regardless of the
    // other SDK's failure.
    EXPECT_FALSE(AdsStartupController::_isInitialized.has_value());
    EXPECT_FALSE(direct->IsCanShowInterstitial()) << "no mobile-ads format is asked for";
}

TEST_F(AdsStartupTest, TheSeparateConsentComponentShowsTheFormOnlyWhileConsentIsRequired) {
    adSdks.Sim().SetConsent(true, services::ConsentAnswer::Consent);
    // No start-up controller exists in this test, so an SDK that started could only have been
    // started by this component.
    engine::GameObject::Create("Gdpr").AddComponent<GDPRManager>();
    StepSeconds(2.0);
    EXPECT_EQ(services::MobileAdsSdk::Instance().Consent().FormsShown(), 1);
    EXPECT_EQ(services::MobileAdsSdk::Instance().Consent().Status(),
              services::ConsentStatus::Obtained);
    EXPECT_FALSE(MediationStarted()) << "it starts no SDK";
}

// ---- the direct interstitial ----

TEST_F(AdsStartupTest, ADirectInterstitialShowsOnceAndAFailedLoadIsNotRetried) {
    // The injected failure is used up by one load: the second load below succeeds without any
    // reset.
    adSdks.Sim().InjectLoadFailure(AdFormat::DirectInterstitial, services::AdFailure::NoFill);
    direct->LoadInterstitial();
    StepSeconds(5.0);
    EXPECT_FALSE(direct->IsCanShowInterstitial()) << "load errors are not retried";

    direct->LoadInterstitial();
    StepSeconds(1.0);
    ASSERT_TRUE(direct->IsCanShowInterstitial());
    int closed = 0;
    direct->ShowInterstitial([&] { ++closed; });
    StepSeconds(0.2);
    EXPECT_TRUE(adSdks.Sim().IsFullScreenShowing());
    adSdks.Sim().CloseFullScreen();
    StepSeconds(0.2);
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(direct->IsCanShowInterstitial()) << "a shown ad cannot show again";

    // With nothing showable, a show starts a load and keeps its callback for the next show.
    int later = 0;
    direct->ShowInterstitial([&] { ++later; });
    StepSeconds(1.0);
    EXPECT_EQ(later, 0);
    ASSERT_TRUE(direct->IsCanShowInterstitial());
    // A null callback also replaces the stored one, so closing this ad leaves later at 0. The
    // first show's callback was used up by its own close, so closed stays at 1.
    direct->ShowInterstitial(nullptr);
    StepSeconds(0.2);
    adSdks.Sim().CloseFullScreen();
    StepSeconds(0.2);
    EXPECT_EQ(later, 0) << "the later show replaced it";
    EXPECT_EQ(closed, 1);
}

TEST_F(AdsStartupTest, ADirectInterstitialThatFailsToOpenStillEndsItsShow) {
    adSdks.Sim().InjectShowFailure(AdFormat::DirectInterstitial, services::AdFailure::InternalError);
    direct->LoadInterstitial();
    StepSeconds(1.0);
    int closed = 0;
    // The load succeeds and only the opening fails. The callback must run without any close, or a
    // caller waiting for it would never go on.
    direct->ShowInterstitial([&] { ++closed; });
    StepSeconds(0.2);
    EXPECT_FALSE(adSdks.Sim().IsFullScreenShowing());
    EXPECT_EQ(closed, 1);
}

}  // namespace
