// The stage controller and the ad-break offers, with the game's screens.
#include <gtest/gtest.h>

#include "engine/ui/Input.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelTemplates.h"
#include "tests/game/stage/StageTestKit.h"

namespace {

using Kivo::Runtime::KivoPanel;
using kivo::test::StageTest;

class FlowTest : public StageTest {
  protected:
    FlowTest() {
        RegisterScreenTemplates();
        KivoPanel::parent = canvasObject->GetTransform();
        config->inter_ad_capping_time = 30;
        game->transSpawnTheme = canvasObject->GetTransform();
        for (int i = 0; i < 3; ++i) {
            game->themes.push_back(Builder("Normal" + std::to_string(i)));
            game->themesModeDj.push_back(Builder("Dj" + std::to_string(i)));
        }
    }
    static engine::PrefabBuilder Builder(std::string name) {
        return [name](engine::Transform* parent) -> engine::GameObject& {
            FixtureStage::Setup setup;
            setup.name = name;
            return FixtureStage::Build(parent, setup);
        };
    }
    // The ad-break panel, made and hidden up front so that its fade-in tells when it was shown.
    PanelArtBreak& ArtBreak() {
        PanelArtBreak& art = KivoPanel::GetPanel<PanelArtBreak>();
        return art;
    }
    // Lets a fade-in finish first: a hide during it would be overtaken. Takes 0.4 s.
    void HideArtBreak() {
        StepSeconds(0.2);
        ArtBreak().Hide();
        StepSeconds(0.2);
    }
    // Shown since the last HideArtBreak (its fade-in has begun).
    bool ArtBreakShown() {
        PanelArtBreak& art = ArtBreak();
        return art.canvasGroup && art.canvasGroup->Alpha() > 0.0f;
    }
    void StartScreens() {
        StepFrames(1);  // the mode screen opens and starts the idle timer
        HideArtBreak();
    }
};

TEST_F(FlowTest, PlayingADjThemeMakesItsStageAndReplayMakesAFreshOne) {
    StartScreens();
    UserData::ModeCurrentPlay = ModePlay::Dj;
    game->PlayTheme(2);
    StepSeconds(0.2);
    ThemeManager* stage = GameManager::CurrentThemes.Get();
    ASSERT_NE(stage, nullptr);
    EXPECT_EQ(stage->GetGameObject().GetName(), "Dj2");
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IdThemeCurent", -1), 2);
    EXPECT_EQ(game->CurrentIndexTheme(), 2);
    EXPECT_TRUE(KivoPanel::GetPanel<GamePanel>().IsShowing());
    stage->slots[0]->OnClickSlot();
    StepSeconds(1.2);
    ASSERT_GT(stage->LoopCounter(), 0);

    engine::PlayerPrefs::SetInt("IdThemeCurent", 7);
    const auto oldId = stage->GetInstanceID();
    game->ReplayTheme();
    EXPECT_EQ(GameManager::CurrentThemes, nullptr);
    StepFrames(2);
    ThemeManager* fresh = GameManager::CurrentThemes.Get();
    ASSERT_NE(fresh, nullptr);
    EXPECT_NE(fresh->GetInstanceID(), oldId);
    EXPECT_EQ(fresh->GetGameObject().GetName(), "Dj2");
    EXPECT_FALSE(fresh->IsPlaying());
    EXPECT_EQ(fresh->LoopCounter(), 0);
    EXPECT_EQ(fresh->slots[0]->CurrentSound(), nullptr);
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IdThemeCurent", -1), 7);  // not written again

    game->ClearTheme();
    StepFrames(1);
    EXPECT_EQ(engine::FindObjectOfType<ThemeManager>(), nullptr);
    // An unknown mode changes nothing.
    UserData::ModeCurrentPlay = static_cast<ModePlay>(5);
    game->PlayTheme(1);
    EXPECT_EQ(GameManager::CurrentThemes, nullptr);
    UserData::ModeCurrentPlay = ModePlay::Normal;
}

TEST_F(FlowTest, TheIdleOfferComesHalfASecondAfterTheCappingTimeFromTheLastTouch) {
    StartScreens();
    EXPECT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
    EXPECT_FLOAT_EQ(game->IdleDelaySeconds(), 30.5f);
    StepSeconds(20.0);
    driver.Tap(engine::Vector2{50, 50});  // a touch restarts the count
    StepSeconds(30.45);
    EXPECT_FALSE(ArtBreakShown());
    StepSeconds(0.1);
    EXPECT_TRUE(ArtBreakShown());
    HideArtBreak();

    // Leaving the screen before the time is up cancels the offer.
    game->ShowInterAfk();
    StepSeconds(10.0);
    KivoPanel::HideAll();
    StepSeconds(25.0);
    EXPECT_FALSE(ArtBreakShown());
    EXPECT_FALSE(game->IsIdleTimerRunning());
}

TEST_F(FlowTest, TheStageOffersAnAdBreakEveryCappingTimeReadWhenEachOfferIsArmed) {
    StartScreens();
    KivoPanel::HideAll();
    StepSeconds(0.2);
    ads->isDebug = false;
    ads->SetDoneAdsInterval(true);
    kivo::test::PrepareAds(*ads, services::AdFormat::Interstitial, kivo::test::AdOutcome::Completed,
                           [this](double s) { StepSeconds(s); });
    ASSERT_TRUE(ads->CheckLoadSDK());
    // The offers' timing is under test, not the ad: no loading screen has finished, so the
    // ad break's request shows none.
    engine::PlayerPrefs::SetInt("done_ads", 0);
    MakeStage();
    auto secondsUntilShown = [this](double limit) {
        double waited = 0.0;
        while (!ArtBreakShown() && waited < limit) {
            StepFrames(1);
            waited += 1.0 / 60.0;
        }
        return waited;
    };
    EXPECT_NEAR(secondsUntilShown(40.0), 30.0, 0.05);
    // The next offer was armed with 30 s; a change now counts from the one after.
    config->inter_ad_capping_time = 10;
    HideArtBreak();
    EXPECT_NEAR(0.4 + secondsUntilShown(40.0), 30.0, 0.05);
    HideArtBreak();
    EXPECT_NEAR(0.4 + secondsUntilShown(40.0), 10.0, 0.05);
    // While the ad interval runs, the offer waits for it; and with no interstitial loaded it is
    // skipped, the next one timed from then.
    ads->SetDoneAdsInterval(false);
    HideArtBreak();
    EXPECT_EQ(secondsUntilShown(15.0) >= 15.0, true);
    ads->SetDoneAdsInterval(true);
    StepFrames(2);
    EXPECT_TRUE(ArtBreakShown());
    HideArtBreak();
    // The loaded interstitial goes (shown and closed) and no other fills.
    adSdks.Sim().SetFillRate(services::AdFormat::Interstitial, 0.0);
    services::MediationSdk::Instance().ShowInterstitial(ads->InterstitialAdUnitId);
    StepSeconds(0.1);
    adSdks.Sim().CloseFullScreen();
    StepSeconds(1.0);
    ASSERT_FALSE(ads->CheckLoadSDK());
    StepSeconds(10.2);
    EXPECT_FALSE(ArtBreakShown());
}

}  // namespace
