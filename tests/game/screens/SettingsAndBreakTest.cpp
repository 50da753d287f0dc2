/*
 * Drives the settings and pause dialog and the ad-break countdown with simulated taps and stepped
 * time, then checks what the player would see, hear and find saved. The fixture sets process-wide
 * state (data folder, stored preferences, panel parent) before the screens open, and TearDown
 * undoes it. An ad request reaches the fixture's listener, which appends the position to
 * `requests` and then runs `duringAd`, so a test sees both which step was asked for and what held
 * while it ran. StepSeconds moves the game and the audio mix on together, so the time marks in the
 * tests are sums of the steps since a panel was shown.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "content/layouts/SettingsLayout.h"
#include "content/sounds/SoundResources.h"
#include "engine/audio/AudioSource.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/data/GlobalData.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/SettingPanel.h"
#include "game/stage/SoundManager.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/game/stage/StageTestKit.h"

using engine::GameObject;
using Kivo::Runtime::KivoPanel;

namespace {

// Both layouts live under this one body: the switches in `_contanierSettings/`, the resume and
// home buttons in `_contanierPause/`, and `_btnExit` directly below it.
constexpr const char* Body = "Canvas/SettingPanel/content/_fxAreaSetting/";

// The game scene's screens with the settings and ad-break dialogs as the game builds them, the
// menu sounds, and the recorder on the listener after the mix capture (both hear the same
// buffers). The click lasts half a second, so a test can count the clicks of one tap.
class SettingsTest : public kivo::test::StageTest {
  protected:
    SettingsTest() {
        // The folder has to be set before the discard, so that the next preference read comes from
        // this test's own directory and not from values held in memory.
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        KivoPanel::parent = canvasObject->GetTransform();
        RegisterScreenTemplates();
        content::layouts::RegisterSettingsLayouts();
        content::sounds::RegisterSoundResources();
        sounds = &SoundManager::Instance();
        sounds->sfxButtonUI = kivo::test::ConstantClip(Rate / 2, 0.1f, Rate);
        recorder = &GameObject::FindByPath("Listener", true)->AddComponent<InGameAudioRecorder>();
        // The position is stored before the callback runs, so `duringAd` already finds its own
        // request in the list.
        ads->OnAdUnitRequest.AddListener([this](const std::string& position) {
            requests.push_back(position);
            if (duringAd) {
                duringAd(position);
            }
        });
        StepSeconds(0.5);  // the controller's start opens the mode screen
    }
    void TearDown() override {
        // The parent is static and would outlive this test's canvas, so it is cleared before the
        // next fixture sets its own.
        KivoPanel::parent = nullptr;
        StageTest::TearDown();
        // Preferences held in memory would carry over to the next test, because the store is
        // shared by the whole process.
        engine::PlayerPrefs::Discard();
        engine::DataFolder::Reset();
    }

    static SettingPanel& Settings() { return KivoPanel::GetPanel<SettingPanel>(); }
    static PanelArtBreak& Break() { return KivoPanel::GetPanel<PanelArtBreak>(); }
    void OpenSettings(bool settingsLayout) {
        // The layout is chosen before the dialog is shown: true gives the settings switches with
        // the exit button, false the pause buttons. The half second lets the opening finish before
        // a test taps or listens.
        Settings().SettingsOrPause(settingsLayout);
        Settings().Show();
        StepSeconds(0.5);
    }
    // Interface clicks sounding now.
    [[nodiscard]] int Clicks() const {
        int playing = 0;
        for (const auto& source : sounds->audioSourceSounds) {
            // The sources are a shared pool, so the clip is compared as well: a source playing
            // some other interface sound must not count as a click.
            if (source && source->Clip() == sounds->sfxButtonUI && source->IsPlaying()) {
                ++playing;
            }
        }
        return playing;
    }
    // The loudest sample of the mix over the next `seconds`.
    float PeakOver(double seconds) {
        // Mix() returns the whole capture since the start. Its length before the step marks where
        // the new samples begin, so earlier sound cannot raise the peak. With no new samples the
        // result is 0.
        const std::size_t from = Mix().size();
        StepSeconds(seconds);
        const std::vector<float> mix = Mix();
        float peak = 0.0f;
        for (std::size_t i = from; i < mix.size(); ++i) {
            peak = std::max(peak, std::fabs(mix[i]));
        }
        return peak;
    }
    [[nodiscard]] std::string Label() const { return Break()._txtCountingDown->GetText(); }
    // The mix samples [from, to) as the recorder writes them.
    [[nodiscard]] std::vector<std::uint8_t> Converted(std::size_t from, std::size_t to) const {
        // The span below points into this copy, so it needs a name that lives until the conversion
        // is done. The caller must keep from <= to <= the mix length, as nothing here checks it.
        const std::vector<float> mix = Mix();
        return InGameAudioRecorder::ConvertToByteArray(
            std::span<const float>(mix.data() + from, to - from));
    }

    SoundManager* sounds = nullptr;
    InGameAudioRecorder* recorder = nullptr;
    std::vector<std::string> requests;
    // Runs inside each ad request, as if the ad were on screen.
    std::function<void(const std::string&)> duringAd;
};

// Each switch is tapped off and then on. The member pointers in the table let one loop check three
// different images and off sprites.
TEST_F(SettingsTest, EachSwitchIsSavedAtTheTapShowsItsStateAndPlaysItsClick) {
    struct Case {
        const char* button;
        bool (*read)();
        engine::Ref<engine::UiImage> SettingPanel::*image;
        engine::Sprite SettingPanel::*offSprite;
        int clicksTurningOff;
        int clicksTurningOn;
    };
    const Case cases[] = {
        {"_btnMusic", &GlobalData::IsMusicOn, &SettingPanel::_imgMusic, &SettingPanel::_offmusic, 1,
         1},
        // The click comes after the switch: none while turning sounds off.
        {"_btnSound", &GlobalData::IsSoundOn, &SettingPanel::_imgSound, &SettingPanel::_offSound, 0,
         1},
        {"_btnVibration", &GlobalData::IsVibrateOn, &SettingPanel::_imgVibration,
         &SettingPanel::_offVibration, 1, 1},
    };
    OpenSettings(true);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        const std::string path = std::string(Body) + "_contanierSettings/" + c.button;
        // The table's counts assume a switch that starts on, so a different default stops the test
        // here instead of giving misleading failures below.
        ASSERT_TRUE(c.read());
        Tap(path);
        EXPECT_EQ(Clicks(), c.clicksTurningOff);
        // Saved at once: a fresh store read from the disk has it.
        engine::PlayerPrefs::Discard();
        EXPECT_FALSE(c.read());
        EXPECT_EQ(((Settings().*c.image)->GetSprite().texture.Name()),
                  (Settings().*c.offSprite).texture.Name());
        // 0.6 s outlasts the half-second click, so the count after the next tap starts from zero
        // sources.
        StepSeconds(0.6);

        Tap(path);
        EXPECT_EQ(Clicks(), c.clicksTurningOn);
        engine::PlayerPrefs::Discard();
        EXPECT_TRUE(c.read());
        StepSeconds(0.6);
    }
}

TEST_F(SettingsTest, OverTheStageBothLayoutsSilenceThePerformersUntilTheDialogCloses) {
    GlobalData::SetIsMusicOn(false);  // nothing but the stage in the mix
    MakeStage();
    DragSoundToSlot(0, 0);
    DragSoundToSlot(1, 1);
    // Proves that the stage can be heard at all; without this the silence checked below would pass
    // even with no performer playing.
    ASSERT_GT(PeakOver(1.5), 0.05f);
    struct Case {
        bool settingsLayout;
        const char* closeButton;
    };
    const Case cases[] = {{true, "_btnExit"}, {false, "_contanierPause/_btnResume"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.closeButton);
        OpenSettings(c.settingsLayout);
        // The comparison with zero is exact: quieter performers are not enough. Measuring starts
        // half a second after the dialog was shown, because OpenSettings has already stepped that
        // far.
        EXPECT_EQ(PeakOver(1.0), 0.0f) << "the stage is silent while the dialog is up";
        // Silence must not come from the stage having been destroyed, since it has to sound again
        // after the close.
        ASSERT_NE(GameManager::CurrentThemes.Get(), nullptr);
        requests.clear();
        Tap(std::string(Body) + c.closeButton);
        EXPECT_EQ(requests, (std::vector<std::string>{"exit"}));
        // The ad step first, then the body leaves, and only then the dialog hides.
        StepSeconds(0.2);
        // At 0.2 s the body is already shrinking while the dialog still counts as showing; at 0.6
        // s in total it must be hidden. The two checks pin the order of the closing steps.
        EXPECT_TRUE(Settings().IsShowing());
        EXPECT_LT(Settings()._fxAreaSetting->GetGameObject().GetTransform().LocalScale().x, 1.0f);
        StepSeconds(0.4);
        EXPECT_FALSE(Settings().IsShowing());
        EXPECT_GT(PeakOver(1.0), 0.05f) << "and sounds again once it has closed";
    }
}

TEST_F(SettingsTest, TheMenuMusicPlaysWhileTheDialogIsUpAndStopsOnCloseOnlyOverAStage) {
    engine::AudioSource& music = *sounds->audioSourceMusic;
    struct Case {
        const char* name;
        bool stage;
        bool playingAfterClose;
    };
    // The order of the cases matters: the second makes a stage that stays for the rest of the
    // test, so the case without a stage has to come first.
    const Case cases[] = {{"over the mode screen", false, true}, {"over a stage", true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.stage) {
            KivoPanel::GetPanel<GamePanel>().Show();  // the game screen stops the menu music
            MakeStage();
            StepSeconds(1.0);
            ASSERT_FALSE(music.IsPlaying());
        } else {
            sounds->PlayMusic();
        }
        OpenSettings(true);
        EXPECT_TRUE(music.IsPlaying());
        // Off and on again inside the dialog: the music stops, then starts from the top.
        Tap(std::string(Body) + "_contanierSettings/_btnMusic");
        StepSeconds(0.7);
        EXPECT_FALSE(music.IsPlaying());
        Tap(std::string(Body) + "_contanierSettings/_btnMusic");
        StepSeconds(0.1);
        EXPECT_TRUE(music.IsPlaying());
        // Tells a restart from a resume. In the first case the music had already played through
        // the half second of OpenSettings, so a resumed clip would stand at about 0.5 s or later,
        // not below 0.2 s.
        EXPECT_LT(music.Time(), 0.2f);

        Tap(std::string(Body) + "_btnExit");
        StepSeconds(1.2);
        EXPECT_EQ(music.IsPlaying(), c.playingAfterClose);
    }
}

TEST_F(SettingsTest, HomeFromThePauseDialogThrowsTheRecordingAwayAndOpensTheHomeScreen) {
    // The constructor leaves the mode screen open; hiding it first leaves the game screen alone
    // under the dialog, as in play.
    KivoPanel::HideAll();
    KivoPanel::GetPanel<GamePanel>().Show();
    MakeStage();
    DragSoundToSlot(0, 0);
    recorder->StartRecording();
    StepSeconds(1.0);
    OpenSettings(false);
    requests.clear();
    Tap(std::string(Body) + "_contanierPause/_btnHome");
    StepSeconds(0.5);
    // Home asks for the ad position "back", whereas the exit and resume buttons ask for "exit".
    EXPECT_EQ(requests, (std::vector<std::string>{"back"}));
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(GameManager::CurrentThemes.Get(), nullptr);
    EXPECT_FALSE(Settings().IsShowing());
    EXPECT_FALSE(KivoPanel::GetPanel<GamePanel>().IsShowing());
    EXPECT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing());
}

TEST_F(SettingsTest, TheBreakCountsDownOnRealTimeThenHidesAndAsksForTheAdAtThreeAndAHalfSeconds) {
    // A full-screen ad holds game time at 0 the whole time.
    engine::Time::SetTimeScale(0.0f);
    Break().Show();
    EXPECT_TRUE(Break().Checking);
    struct Mark {
        double at;  // seconds of real time since the show
        const char* label;
    };
    const Mark marks[] = {{0.0, "AD BREAK IN ... 3"},  {0.95, "AD BREAK IN ... 3"},
                          {1.05, "AD BREAK IN ... 2"}, {2.05, "AD BREAK IN ... 1"},
                          {3.05, "AD BREAK IN ... 0"}, {3.45, "AD BREAK IN ... 0"}};
    double now = 0.0;
    for (const Mark& mark : marks) {
        // The marks are absolute times, so only the difference is stepped: from 0.95 to 1.05 that
        // is 0.1 s. Marks just before and after one second bracket the moment the label changes.
        StepSeconds(mark.at - now);
        now = mark.at;
        EXPECT_EQ(Label(), mark.label) << mark.at;
        EXPECT_TRUE(requests.empty()) << mark.at;
        EXPECT_TRUE(Break().canvasGroup->BlocksRaycasts()) << "nothing under it takes a touch";
    }
    // Reaches 3.55 s, just past the 3.5 s at which the panel stops blocking touches and asks for
    // the ad.
    StepSeconds(0.1);
    EXPECT_EQ(requests, (std::vector<std::string>{"Ads Break"}));
    EXPECT_FALSE(Break().Checking);
    EXPECT_FALSE(Break().canvasGroup->BlocksRaycasts());
    StepSeconds(5.0);
    EXPECT_EQ(requests.size(), 1u) << "one ad step per show";

    engine::Time::SetTimeScale(1.0f);
    // The fade-out runs on game time, unlike the countdown, so it can finish only after the time
    // scale is back at 1.
    StepSeconds(0.3);
    EXPECT_EQ(Break().canvasGroup->Alpha(), 0.0f) << "gone once game time runs again";
}

TEST_F(SettingsTest, TheBreakTakesTheTouchesMeantForTheScreenUnderIt) {
    ASSERT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
    Break().Show();
    Tap("Canvas/PanelMode/content/_btnNormalMode");  // during the fade-in
    StepSeconds(1.0);
    Tap("Canvas/PanelMode/content/_btnNormalMode");
    EXPECT_TRUE(requests.empty());
    EXPECT_TRUE(KivoPanel::GetPanel<PanelMode>().IsShowing());
    // Brings the total to about 3.6 s, past the ad step at 3.5 s. The same tap that was swallowed
    // twice now reaches the button, which shows that the earlier taps were aimed correctly.
    StepSeconds(2.6);
    EXPECT_EQ(requests, (std::vector<std::string>{"Ads Break"}));
    Tap("Canvas/PanelMode/content/_btnNormalMode");
    EXPECT_EQ(requests, (std::vector<std::string>{"Ads Break", "choose_mode"}));
}

TEST_F(SettingsTest, TheBreakFillsOverThreeSecondsOfGameTimeAndAShowAgainRestartsTheCount) {
    Break().Show();
    StepSeconds(1.5);
    // 1.5 s of the 3 s fill gives 0.5.
    EXPECT_NEAR(Break()._imgFillAmount->FillAmount(), 0.5f, 0.02f);
    EXPECT_EQ(Label(), "AD BREAK IN ... 2");
    Break().Show();
    EXPECT_EQ(Label(), "AD BREAK IN ... 3");
    EXPECT_EQ(Break()._imgFillAmount->FillAmount(), 0.0f);
    StepSeconds(1.05);
    EXPECT_EQ(Label(), "AD BREAK IN ... 2") << "one countdown, not two";
    // Now 3.05 s after the second show and 4.55 s after the first. An ad step left over from the
    // first show would have come at 3.5 s of its own count, so an empty list proves it was
    // cancelled.
    StepSeconds(2.0);
    EXPECT_NEAR(Break()._imgFillAmount->FillAmount(), 1.0f, 0.001f);
    EXPECT_TRUE(requests.empty()) << "the first show's ad step went with the second show";
    StepSeconds(0.5);
    EXPECT_EQ(requests, (std::vector<std::string>{"Ads Break"}));
}

TEST_F(SettingsTest, ARecordingLosesNothingOfTheCountdownAndGetsNothingOfTheAd) {
    // A looping source keeps sound in the mix throughout, so the ad's second holds real samples
    // that would show up in the file if they were recorded.
    auto& performer = GameObject::Create("Performer").AddComponent<engine::AudioSource>();
    performer.SetClip(kivo::test::RampClip(Rate, Rate));
    performer.SetLoop(true);
    performer.Play();
    StepFrames(2);
    std::size_t adStart = 0;
    std::size_t adEnd = 0;
    bool pausedDuringAd = false;
    // Runs inside the ad request, between the break's pause and its resume. It holds references to
    // this test's locals, so no request may come after the test body has returned.
    duringAd = [&](const std::string&) {
        pausedDuringAd = recorder->IsPaused();
        adStart = Mix().size();
        // Moves only the audio on, without game frames, so the indices on either side cut out
        // exactly the stretch that belongs to the ad.
        audio->RenderOffline(Rate);  // a second of ad, the mix running on
        adEnd = Mix().size();
    };
    // Taken right before the start with no rendering in between, so this index is the first
    // recorded sample.
    const std::size_t begin = Mix().size();
    recorder->StartRecording();
    StepSeconds(1.0);
    Break().Show();
    StepSeconds(4.0);
    ASSERT_EQ(requests, (std::vector<std::string>{"Ads Break"}));
    EXPECT_TRUE(pausedDuringAd);
    EXPECT_FALSE(recorder->IsPaused()) << "resumed when the ad step was over";
    StepSeconds(1.0);
    recorder->StopRecording(false, true);
    const std::size_t end = Mix().size();

    // The file should hold [begin, adStart) followed directly by [adEnd, end): about 6 s of sound
    // from a mix that ran for about 7 s.
    std::vector<std::uint8_t> expected = Converted(begin, adStart);
    const std::vector<std::uint8_t> after = Converted(adEnd, end);
    expected.insert(expected.end(), after.begin(), after.end());
    const auto written = engine::FileSystem::ReadBytes(DataDir() / "GameAudio.raw");
    ASSERT_TRUE(written);
    // Sizes are compared first because a length mismatch is readable; the full comparison below is
    // wrapped in EXPECT_TRUE, so a failure does not print both byte arrays.
    EXPECT_EQ(written.Value().size(), expected.size());
    EXPECT_TRUE(written.Value() == expected) << "every sample of the countdown and none of the ad";
}

TEST_F(SettingsTest, TheBreakResumesOnlyThePauseItMade) {
    struct Case {
        const char* name;
        bool recording;
        bool pausedBefore;
        bool pausedAfter;
        bool warned;
    };
    // The case without a recording must run first, since the other one leaves the recorder
    // recording and paused. With no recording the ad step ends in the recorder's warning; a pause
    // made beforehand stays in place and no warning appears.
    const Case cases[] = {
        {"no recording", false, false, false, true},
        {"paused by a dialog", true, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        requests.clear();
        if (c.recording) {
            recorder->StartRecording();
            StepFrames(2);
        }
        if (c.pausedBefore) {
            recorder->PauseRecording();
        }
        // Capturing starts after the setup, so only messages logged from the break onward are
        // counted.
        engine::LogCapture log;
        Break().Show();
        StepSeconds(3.6);
        EXPECT_EQ(requests, (std::vector<std::string>{"Ads Break"}));
        EXPECT_EQ(recorder->IsPaused(), c.pausedAfter);
        EXPECT_EQ(log.Contains(engine::LogLevel::Warning, "Recording is not paused or not active."),
                  c.warned);
        // Lets the fade-out finish, so the next case shows the panel from its hidden state.
        StepSeconds(0.3);
        EXPECT_EQ(Break().canvasGroup->Alpha(), 0.0f);
    }
}

}  // namespace
