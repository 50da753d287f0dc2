/*
 * Drives the recording controls of the game screen with simulated taps and a virtual clock, from
 * the start tap to a beat that is saved, thrown away or cut off at two minutes. The fixture
 * RecordUiTest builds the screen, and its helpers start, count and stop, so a test body holds
 * mainly the taps that follow and the state they must leave. Outcomes are read from the dialogs,
 * the recorder, MixSoundManager, PlayerPrefs and the data folder. Order matters: the start delay
 * must run out before time is counted, and a save must be waited out before its files are read.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <chrono>
#include <filesystem>

#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/recording/GbSoundMusicBeat.h"
#include "game/recording/RecordingKeys.h"
#include "tests/game/recording/RecordUiTestKit.h"

namespace {

using engine::PlayerPrefs;
using kivo::test::RecordUiTest;
using namespace std::chrono_literals;

constexpr const char* RecordButton = "_gbContainBtnModeNormal/_btnRecord";

std::string TimeText() {
    return RecordUiTest::InGame("_gbContainBtnModeNormal/_areaDisplayTime/_txtTime")
        .GetComponent<engine::Text>()
        ->GetText();
}

using RecordControlsTest = RecordUiTest;

TEST_F(RecordControlsTest, StartingPassesTheAdStepThenCapturesAndCounts) {
    TapGame(RecordButton);
    ASSERT_FALSE(ads->LastAdUnitPosition().empty());
    EXPECT_EQ(ads->LastAdUnitPosition(), "record");
    // The flag is already 1 during the delay, before the recorder runs, so it marks a start that
    // has been asked for and not a running capture.
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 1);
    // Capture and counting begin 0.4 s after the ad step.
    EXPECT_FALSE(recorder->IsRecording());
    StepSeconds(0.5);
    EXPECT_TRUE(recorder->IsRecording());
    // AptectRecord1() reads false here; after a discard, a save or the two-minute cap the tests
    // below expect true again.
    EXPECT_FALSE(mix->AptectRecord1());
    EXPECT_TRUE(InGame("_gbContainBtnModeNormal/_areaDisplayTime").ActiveSelf());
    EXPECT_TRUE(mix->isOnRecord);

    CountTo(30.0f);
    EXPECT_EQ(TimeText(), "00:30/02:00");
    EXPECT_FLOAT_EQ(mix->imgFillLoop->FillAmount(), 30.0f / 120.0f);
    EXPECT_TRUE(Logged("Click_Record"));
}

TEST_F(RecordControlsTest, StopBefore24SecondsPausesAndResumeCountsOnFromThere) {
    StartRecording();
    // TapRecordAt counts to 23.65 s, and the frame taken by the press adds the last 0.25 s, so the
    // click lands on 23.9 s, just under the 24 s limit.
    TapRecordAt(23.9f);
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), 23.9f);
    EXPECT_TRUE(Showing("MessageToShot"));
    EXPECT_FALSE(Showing("MessageRecord"));
    EXPECT_TRUE(recorder->IsPaused());
    EXPECT_TRUE(Logged("Click_Record_DontEnough24s"));

    // Nothing is counted while the dialog is open.
    StepSeconds(3.0);
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), 23.9f);

    TapGame("MessageToShot/card/_btnResume");
    EXPECT_FALSE(Showing("MessageToShot"));
    EXPECT_TRUE(mix->isOnRecord);
    EXPECT_TRUE(recorder->IsPaused());  // for 0.4 s more
    StepSeconds(0.5);
    EXPECT_FALSE(recorder->IsPaused());
    StepSeconds(0.25);
    EXPECT_GT(mix->ElapsedTime(), 23.9f);
    // Three frames of 0.25 s were stepped since the tap; counting all of them would give 23.9 +
    // 0.75 = 24.65 s, so the upper bound shows that the resume delay is not counted.
    EXPECT_LT(mix->ElapsedTime(), 24.5f);
}

TEST_F(RecordControlsTest, ClosingTheTooShortDialogResumesLikeResume) {
    StartRecording();
    TapRecordAt(10.0f);
    TapGame("MessageToShot/card/_btnExit");
    StepSeconds(0.75);
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_FALSE(recorder->IsPaused());
    EXPECT_TRUE(mix->isOnRecord);
    EXPECT_GT(mix->ElapsedTime(), 10.0f);
}

// The limit is inclusive: 24.0 s opens the save dialog where 23.9 s brings up the too-short one.
// Multiples of 0.25 are exact in binary, so the count meets 24 without rounding.
TEST_F(RecordControlsTest, StopAtExactly24SecondsIsLongEnough) {
    StartRecording();
    TapRecordAt(24.0f);
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), 24.0f);
    EXPECT_TRUE(Showing("MessageRecord"));
    EXPECT_FALSE(Showing("MessageToShot"));
    // Closed for saving: the recording is still open, the scratch file is not.
    EXPECT_TRUE(recorder->IsRecording());
    EXPECT_FALSE(recorder->HasOpenFile());
    EXPECT_FALSE(InGame("_gbContainBtnModeNormal/_areaDisplayTime").ActiveSelf());
    EXPECT_FALSE(mix->IsCountingDown());
    EXPECT_TRUE(Logged("Click_Record_Enough24s"));
}

TEST_F(RecordControlsTest, CountingStopsPastTwoMinutesWithAFullFillAndTheSaveDialog) {
    StartRecording();
    CountTo(120.0f);
    EXPECT_FALSE(Showing("MessageRecord"));  // 120 s itself is not past the cap
    // One more 0.25 s frame is the first to go past 120 s. The label and the fill must stop at
    // their maximum and not show the excess.
    StepFrames(1);
    EXPECT_TRUE(Showing("MessageRecord"));
    EXPECT_FALSE(mix->IsCountingDown());
    EXPECT_TRUE(mix->AptectRecord1());
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
    EXPECT_FALSE(recorder->HasOpenFile());
    EXPECT_EQ(TimeText(), "02:00/02:00");
    EXPECT_FLOAT_EQ(mix->imgFillLoop->FillAmount(), 1.0f);
    EXPECT_FALSE(mix->isOnRecord);  // back to the standby face
    EXPECT_TRUE(Logged("Record_2minutes"));

    const float counted = mix->ElapsedTime();
    StepSeconds(2.0);
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), counted);
}

TEST_F(RecordControlsTest, RecordButtonIgnoresTapsForOneSecondOfRealTime) {
    StartRecording();                  // 0.5 s after the tap
    engine::Time::SetTimeScale(0.0f);  // an ad holding game time does not hold the guard
    TapGame(RecordButton);
    EXPECT_FALSE(Showing("MessageToShot"));
    // Half a second more takes the next tap past the 1 s guard. Game time stands still, so the
    // count is far below 24 s and the accepted tap brings up the too-short dialog.
    StepSeconds(0.5);
    TapGame(RecordButton);
    EXPECT_TRUE(Showing("MessageToShot"));
    engine::Time::SetTimeScale(1.0f);
}

// Every way of throwing a pending recording away leaves the controls ready, nothing saved, and
// the next recording starts a fresh capture.
TEST_F(RecordControlsTest, DiscardingFromEveryDialog) {
    struct Case {
        const char* name;
        float seconds;
        std::vector<std::string> taps;
    };
    // 10 s leads to the too-short dialog, 30 s to the save dialog. The cases share one fixture, so
    // a leftover from one of them can show up in the next.
    const std::vector<Case> cases = {
        {"too short, abandon", 10.0f, {"MessageToShot/card/_btnAbandon"}},
        {"save dialog, abandon", 30.0f, {"MessageRecord/card/_btnAbandon"}},
        {"save dialog, close", 30.0f, {"MessageRecord/card/_btnExit"}},
        {"naming, close", 30.0f, {"MessageRecord/card/_btnSave", "MessSetName/card/_btnExit"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordAndStop(c.seconds);
        for (const auto& tap : c.taps) {
            TapGame(tap);
        }
        for (const char* dialog : {"MessageToShot", "MessageRecord", "MessSetName"}) {
            EXPECT_FALSE(Showing(dialog)) << dialog;
        }
        EXPECT_FALSE(recorder->IsRecording());
        EXPECT_TRUE(mix->AptectRecord1());
        EXPECT_FALSE(mix->IsCountingDown());
        EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
        EXPECT_FALSE(InGame("_gbContainBtnModeNormal/_areaDisplayTime").ActiveSelf());
        // A discarded beat uses up no id: the key must be absent, not merely 0, since 0 is the id
        // of the first saved beat.
        EXPECT_FALSE(PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong));
        EXPECT_FALSE(std::filesystem::exists(DataDir() / DataJson::FileName));
        EXPECT_FALSE(std::filesystem::exists(WavPath(0)));
        mix->SetDefaultBtnRecordOnShowGamePanel();
        // Outlasts the record button's 1 s guard, which could otherwise swallow the tap that
        // starts the next case.
        StepSeconds(1.5);
    }
    // A fresh capture: the scratch file holds only the new recording.
    RecordAndStop(2.0f);
    TapGame("MessageToShot/card/_btnAbandon");
    const auto bytes = std::filesystem::file_size(DataDir() / "GameAudio.raw");
    // Four seconds of 48000 stereo frames at 4 bytes is 768000 bytes. A 2 s capture takes about
    // 384000, while leftovers of even the shortest earlier case, 10 s, would come to about
    // 1920000.
    EXPECT_LT(bytes, 4u * 48000u * 4u);
}

TEST_F(RecordControlsTest, SavingNamesTheBeatWritesItsWavAndOpensMyBeats) {
    PlayerPrefs::SetInt(RecordingKeys::IdThemeCurent, 3);
    RecordAndStop(30.0f);
    TapGame("MessageRecord/card/_btnSave");
    ASSERT_TRUE(Showing("MessSetName"));
    auto& field = *InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>();
    EXPECT_EQ(field.GetText(), "");

    // An empty name does nothing.
    TapGame("MessSetName/card/_btnSave");
    EXPECT_TRUE(Showing("MessSetName"));
    EXPECT_FALSE(PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong));
    EXPECT_TRUE(recorder->IsRecording());

    // Typed into the field as a player would.
    driver.Tap(kivo::test::UiDriver::CenterOf(field.GetGameObject()));
    // The quotes have to survive the trip through the catalogue file and back, where unescaped
    // ones would end the JSON string early.
    driver.Type("Night \"drive\"");
    TapGame("MessSetName/card/_btnSave");
    FinishSaving();
    EXPECT_FALSE(Showing("MessSetName"));
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong), 0);
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
    EXPECT_TRUE(mix->AptectRecord1());
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_TRUE(std::filesystem::exists(WavPath(0)));

    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].playerId, 0);
    EXPECT_EQ(records[0].playerName, "Night \"drive\"");
    EXPECT_EQ(records[0].IdTheme, 3);
    // The recorder's wall-clock measure: 30 s counted plus the frames around start and stop.
    EXPECT_GE(records[0].TotalTime, 30s);
    EXPECT_LE(records[0].TotalTime, 31s);

    // The WAV file is what a standard reader takes: the mix's rate and channels, and as long as
    // the recorded time within one frame of the mix.
    SF_INFO info{};
    SNDFILE* file = sf_open(WavPath(0).c_str(), SFM_READ, &info);
    ASSERT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_close(file);
    EXPECT_EQ(info.samplerate, 48000);
    EXPECT_EQ(info.channels, 2);
    const double seconds = static_cast<double>(info.frames) / info.samplerate;
    const double recorded = std::chrono::duration<double>(records[0].TotalTime).count();
    EXPECT_NEAR(seconds, recorded, Step + 1e-6);

    StepSeconds(0.5);
    auto& list = Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>();
    EXPECT_TRUE(list.IsShowing());
    ASSERT_EQ(list.Rows().size(), 1u);
    EXPECT_EQ(list.Rows()[0]->_txtNameSound->GetText(), "Night \"drive\"");
    EXPECT_EQ(list.Rows()[0]->_txtTimeSound->GetText(), "00 min 30s");
}

TEST_F(RecordControlsTest, IdsOnlyGrowAndABlankNameIsAccepted) {
    RecordAndStop(25.0f);
    SaveAs("first");
    ASSERT_EQ(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong), 0);
    // With entry and file 0 both gone, id 0 looks free. The next beat must still get 1, so the id
    // cannot be worked out from what the catalogue holds.
    DataJson().RemovePlayer(0);
    recorder->DeleteFile(0);

    // Back into a game from My Beats.
    Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().Hide(false);
    game->Show();
    StepSeconds(1.5);
    mix->AptectRecord(true);
    RecordAndStop(25.0f);
    // Three spaces are not an empty name, so the save goes through, and the name is kept
    // untrimmed.
    SaveAs("   ");
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong), 1);
    EXPECT_FALSE(std::filesystem::exists(WavPath(0)));
    EXPECT_TRUE(std::filesystem::exists(WavPath(1)));
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].playerId, 1);
    EXPECT_EQ(records[0].playerName, "   ");
}

TEST_F(RecordControlsTest, AnUnreadableCatalogueDoesNotCostTheBeatBeingSaved) {
    const std::string garbage = "[{\"playerId\": 0, \"playerName\": \"half";
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(DataDir() / DataJson::FileName, garbage));
    engine::LogCapture log;
    RecordAndStop(25.0f);
    SaveAs("rescued");

    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Failed to load data: "));
    int backups = 0;
    for (const auto& entry : std::filesystem::directory_iterator(DataDir())) {
        if (entry.path().filename().string().starts_with("playerData.json.corrupt-")) {
            ++backups;
            // The backup must hold the bad bytes unchanged, so that nothing in the unreadable
            // catalogue is lost to the new one.
            EXPECT_EQ(engine::FileSystem::ReadAll(entry.path()).Value(), garbage);
        }
    }
    EXPECT_EQ(backups, 1);
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].playerName, "rescued");
    StepSeconds(0.5);
    auto& list = Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>();
    EXPECT_TRUE(list.IsShowing());
    EXPECT_EQ(list.Rows().size(), 1u);
}

TEST_F(RecordControlsTest, LeavingDuringTheStartDelayStartsNothing) {
    TapGame(RecordButton);
    ASSERT_FALSE(recorder->IsRecording());
    // Leaves while the 0.4 s delay still runs. The 1 s stepped next passes the moment when the
    // capture would have begun, so a pending start that was not cancelled would show.
    mix->DeleteRecordWhenOut();
    StepSeconds(1.0);
    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_FALSE(mix->IsCountingDown());
    EXPECT_TRUE(mix->AptectRecord1());
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
}

TEST_F(RecordControlsTest, DjModeUsesItsOwnButtonAndTime) {
    // The fixture has already shown the game in normal mode, so the mode is switched and the
    // screen shown again. TearDown sets it back to normal.
    UserData::ModeCurrentPlay = ModePlay::Dj;
    game->Show();
    StepSeconds(0.5);
    mix->AptectRecord(true);
    // StartRecording taps the normal mode's button, so this test taps the DJ one and steps through
    // the delay by hand.
    TapGame("_gbContainBtnModeDj/areaContainBtnModeDj/_btnRecordModeDj");
    StepSeconds(0.5);
    ASSERT_TRUE(recorder->IsRecording());
    CountTo(5.0f);
    EXPECT_TRUE(InGame("_gbContainBtnModeDj/_areaDisplayTimeModeDj").ActiveSelf());
    EXPECT_EQ(InGame("_gbContainBtnModeDj/_areaDisplayTimeModeDj/_txtTimeModeDj")
                  .GetComponent<engine::Text>()
                  ->GetText(),
              "00:05/02:00");
    EXPECT_FLOAT_EQ(mix->imgFillLoop->FillAmount(), 0.0f);
    EXPECT_GT(mix->imgFillLoopDj->FillAmount(), 0.0f);
}

// The time area moves up on narrow screens, at a width/height ratio of 0.5 and below.
TEST(RecordTimeArea, SitsHigherOnScreensHalfAsWideAsTall) {
    struct Case {
        int width;
        int height;
        bool moved;
    };
    // 1080/2160 is exactly 0.5 and 1000/2200 about 0.45, so both move; 1080/2100 is about 0.51 and
    // just misses.
    const std::vector<Case> cases = {
        {1080, 2160, true}, {1000, 2200, true}, {1080, 2100, false}, {1080, 1920, false}};
    for (const Case& c : cases) {
        kivo::test::TestEngine test;
        engine::Screen::SetSize(c.width, c.height);
        auto& root = engine::GameObject::Create<engine::RectTransform>("Root");
        auto& area = root.CreateChild<engine::RectTransform>("_areaDisplayTime");
        auto& rect = static_cast<engine::RectTransform&>(area.GetTransform());
        rect.SetAnchoredPosition({0.0f, -540.0f});
        auto& manager = root.AddComponent<MixSoundManager>();
        manager._areaDisplayTime = area;
        test.StepFrames(1);
        EXPECT_EQ(rect.AnchoredPosition().y, c.moved ? -400.0f : -540.0f)
            << c.width << "x" << c.height;
    }
    engine::Screen::SetSize(1080, 1920);
}

}  // namespace
