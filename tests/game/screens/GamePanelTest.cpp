/*
 * Drives the in-game screen by tapping its buttons and stepping time. Tests show the panel for a
 * mode, tap by object path, then compare what the fixture recorded: requests to the ad step, click
 * sounds, and the recording state at that step. The mode decides which button group and which loop
 * fill are in use. Time is stepped because the button guard and the panel changes take a moment to
 * finish.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "game/data/UserData.h"
#include "game/recording/MixSoundManager.h"
#include "game/screens/GamePanel.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelTutInGamePlay.h"
#include "game/screens/SettingPanel.h"
#include "tests/game/screens/ScreensTestKit.h"

using engine::Button;
using engine::GameObject;
using Kivo::Runtime::KivoPanel;

namespace {

using GamePanelTest = kivo::test::ScreensTest;

TEST_F(GamePanelTest, ShowPicksTheModeGroupAndFeedsOnlyItsFill) {
    struct Case {
        ModePlay mode;
        const char* shownGroup;
        const char* hiddenGroup;
        const char* recordButton;
        const char* otherRecordButton;
    };
    // The two rows mirror each other: what is shown in one mode is what must be hidden in the
    // other.
    const Case cases[] = {
        {ModePlay::Normal, "_gbContainBtnModeNormal", "_gbContainBtnModeDj",
         "_gbContainBtnModeNormal/_btnRecord", "_gbContainBtnModeDj/areaContainBtnModeDj/_btnRecordModeDj"},
        {ModePlay::Dj, "_gbContainBtnModeDj", "_gbContainBtnModeNormal",
         "_gbContainBtnModeDj/areaContainBtnModeDj/_btnRecordModeDj", "_gbContainBtnModeNormal/_btnRecord"},
    };
    for (const Case& c : cases) {
        UserData::ModeCurrentPlay = c.mode;
        GamePanel& panel = ShowGame();
        panel.SetFillLoop(0.0f);
        // Both buttons are switched on first, so a disabled one afterwards can only be the work of
        // Show().
        ButtonAt(c.otherRecordButton).SetEnabled(true);
        ButtonAt(c.recordButton).SetEnabled(true);
        panel.Show();
        StepSeconds(0.3);

        const std::string content = "Canvas/GamePanel/content/";
        EXPECT_TRUE(GameObject::FindByPath(content + c.shownGroup, true)->ActiveSelf());
        EXPECT_FALSE(GameObject::FindByPath(content + c.hiddenGroup, true)->ActiveSelf());
        // Recording waits for the first sound; the other mode's button is left alone.
        EXPECT_FALSE(ButtonAt(c.recordButton).IsEnabled());
        EXPECT_TRUE(ButtonAt(c.otherRecordButton).IsEnabled());

        // Both fills stand at 0 here, so 0.25 may appear only in the fill of the current mode; in
        // Dj mode that gives 0 and 0.25.
        panel.SetFillLoop(0.25f);
        const bool dj = c.mode == ModePlay::Dj;
        EXPECT_FLOAT_EQ(panel._imgFillLoop->FillAmount(), dj ? 0.0f : 0.25f);
        EXPECT_FLOAT_EQ(panel._imgFillLoopModeDj->FillAmount(), dj ? 0.25f : 0.0f);
        panel.SetFillLoop(0.0f);
    }
}

TEST_F(GamePanelTest, UnknownModeLeavesGroupsAndFillsAlone) {
    GamePanel& panel = ShowGame();
    // A value matching neither mode, set after the panel is already showing the Normal group. That
    // group must stay, and the 0.5 below must reach neither fill.
    UserData::ModeCurrentPlay = static_cast<ModePlay>(2);
    panel.LoadContainerBtnFollowMode();
    panel.SetFillLoop(0.5f);
    EXPECT_TRUE(panel._gbContainBtnModeNormal->ActiveSelf());
    EXPECT_FALSE(panel._gbContainBtnModeDj->ActiveSelf());
    EXPECT_FLOAT_EQ(panel._imgFillLoop->FillAmount(), 0.0f);
    EXPECT_FLOAT_EQ(panel._imgFillLoopModeDj->FillAmount(), 0.0f);
}

TEST_F(GamePanelTest, SecondTapWithinHalfASecondOfRealTimeDoesNothingEvenWithGameTimeStopped) {
    ShowGame();
    SettingPanel& settings = KivoPanel::GetPanel<SettingPanel>();
    // A full-screen ad holds game time from here on.
    engine::Time::SetTimeScale(0.0f);

    // Both taps run although they come at the same moment, so the guard is kept for each button
    // and not for the whole screen.
    Tap("_gbContainBtnModeNormal/_btnReplay");
    Tap("_btnSettings");
    EXPECT_EQ(requests, (std::vector<std::string>{"replay"}));
    EXPECT_TRUE(settings.IsSettingsLayout());
    EXPECT_FALSE(ButtonAt("_btnSettings").IsEnabled());
    EXPECT_FALSE(ButtonAt("_gbContainBtnModeNormal/_btnReplay").IsEnabled());

    // Puts the panel in the other layout, so a settings tap that got through would be visible as a
    // change back.
    settings.SettingsOrPause(false);
    // 0.3 s of real time is still inside the 0.5 s guard. The next step brings it to 0.6 s, and
    // the buttons work again.
    StepSeconds(0.3);
    Tap("_gbContainBtnModeNormal/_btnReplay");
    Tap("_btnSettings");
    EXPECT_EQ(requests.size(), 1u);
    EXPECT_FALSE(settings.IsSettingsLayout()) << "the guarded settings button did not run";

    StepSeconds(0.3);
    EXPECT_TRUE(ButtonAt("_btnSettings").IsEnabled());
    EXPECT_TRUE(ButtonAt("_gbContainBtnModeNormal/_btnReplay").IsEnabled());
    Tap("_gbContainBtnModeNormal/_btnReplay");
    Tap("_btnSettings");
    EXPECT_EQ(requests, (std::vector<std::string>{"replay", "replay"}));
    EXPECT_TRUE(settings.IsSettingsLayout());
    // The time scale is global, so it is put back before the test ends.
    engine::Time::SetTimeScale(1.0f);
}

TEST_F(GamePanelTest, BackHomeDiscardsTheRecordingBeforeTheAdStepThenShowsHome) {
    UserData::ModeCurrentPlay = ModePlay::Dj;
    GamePanel& panel = ShowGame();
    StartRecording();
    const int clicksBefore = Clicks();

    Tap("_gbContainBtnModeDj/_btnBackHomeModeDj");
    EXPECT_EQ(requests, (std::vector<std::string>{"back"}));
    // The recording state as it was when the ad step was requested: false means the recording had
    // already ended by then, not merely by the end of the tap.
    EXPECT_EQ(recordingAtAdStep, (std::vector<bool>{false}));
    EXPECT_EQ(Clicks(), clicksBefore + 1);
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRecording"), 0);
    // Discarding clears more than the recorder: the saved flag returns to 0, the sound manager
    // reports true again, and the audio file is removed.
    EXPECT_TRUE(MixSoundManager::Instance().AptectRecord1());
    EXPECT_FALSE(engine::FileSystem::Exists(DataDir() / "GameAudio.wav_0"));

    StepSeconds(0.3);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_TRUE(KivoPanel::GetPanel<HomePanel>().IsShowing());
}

TEST_F(GamePanelTest, ReplayKeepsTheRecordingAndPlaysNoClick) {
    ShowGame();
    StartRecording();
    const int clicksBefore = Clicks();
    Tap("_gbContainBtnModeNormal/_btnReplay");
    EXPECT_EQ(requests, (std::vector<std::string>{"replay"}));
    // Unlike the back, settings and tutorial buttons, replay adds nothing to the click count.
    EXPECT_EQ(Clicks(), clicksBefore);
    // A few more frames, so a stop that came late would still be caught.
    StepFrames(10);
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_EQ(engine::PlayerPrefs::GetInt("IsRecording"), 1);
}

TEST_F(GamePanelTest, SettingsAndTutorialPlayTheClickAndOpenTheirPanels) {
    ShowGame();
    // Starts from the other layout, so the settings layout found below must have been chosen by
    // the tap.
    KivoPanel::GetPanel<SettingPanel>().SettingsOrPause(false);
    const int clicksBefore = Clicks();
    Tap("_btnSettings");
    Tap("_btnTutorial");
    EXPECT_EQ(Clicks(), clicksBefore + 2);
    StepSeconds(0.3);
    EXPECT_TRUE(KivoPanel::GetPanel<SettingPanel>().IsShowing());
    EXPECT_TRUE(KivoPanel::GetPanel<SettingPanel>().IsSettingsLayout());
    EXPECT_TRUE(KivoPanel::GetPanel<PanelTutInGamePlay>().IsShowing());
    EXPECT_TRUE(requests.empty()) << "neither opens through the ad step";
}

}  // namespace
