/*
 * Records and saves beats through the game's own dialogs while preferences, disk or timing go
 * wrong, and checks that no recording is overwritten and no id is used twice. A save takes an id,
 * writes the WAV on a worker thread, adds the record to the catalogue, and reports its outcome on
 * a later frame. Faults are injected by step number, or by step and file name, and must cover just
 * the part under test, so the order of tap, fault, FinishSaving and reset matters. The last tests
 * send the application to the background during a recording and compare timer, record and WAV
 * length.
 */
#include <gtest/gtest.h>
#include <sndfile.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <limits>
#include <set>
#include <string>
#include <thread>

#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/RecordingKeys.h"
#include "tests/game/recording/RecordUiTestKit.h"

namespace {

using engine::FileSystem;
using engine::PlayerPrefs;
using kivo::test::RecordUiTest;
using namespace std::chrono_literals;

constexpr const char* RecordButton = "_gbContainBtnModeNormal/_btnRecord";

using BeatSaveSafetyTest = RecordUiTest;

// Length of a WAV by its header, or -1 when it cannot be opened, which is far enough from any
// expected length to fail the check.
double WavSeconds(const std::filesystem::path& path) {
    SF_INFO info{};
    SNDFILE* file = sf_open(path.c_str(), SFM_READ, &info);
    if (file == nullptr) {
        return -1.0;
    }
    sf_close(file);
    return static_cast<double>(info.frames) / info.samplerate;
}

// What happened to the preferences between the first beat's save and the next one.
enum class PrefsDamage { Missing, Garbage, MoveAsideFailed, CounterSaveFailed };

// One beat is saved properly, then the stored id counter is lost in one of four ways. The next
// save has to find a free id from what else is in the folder.
class PrefsDamageTest : public RecordUiTest, public ::testing::WithParamInterface<PrefsDamage> {
  protected:
    [[nodiscard]] std::filesystem::path PrefsPath() const {
        return PlayerPrefs::Store().FilePath();
    }

    // One beat already saved: its WAV file, its record, and the counter at its id.
    void SaveOneBeat() {
        WriteBeatWav(0, 1.0);
        ASSERT_TRUE(DataJson().AddPlayer(0, "First", 0, 31s));
        // The counter holds the last id used, not the next one: 0 here means that the following
        // beat gets 1.
        PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, 0);
        ASSERT_TRUE(PlayerPrefs::Save());
        firstWav = FileSystem::ReadAll(WavPath(0)).Value();
    }

    void Damage(PrefsDamage damage) {
        switch (damage) {
            case PrefsDamage::Missing:
                std::filesystem::remove(PrefsPath());
                // Drops the copy in memory, as a restart would. Otherwise the counter would still
                // be answered from there and the damage on disk would go unnoticed.
                PlayerPrefs::Discard();
                break;
            case PrefsDamage::Garbage:
                ASSERT_TRUE(FileSystem::ReplaceAtomically(PrefsPath(), "{\"IdOfNameSong\": 0,"));
                PlayerPrefs::Discard();
                break;
            case PrefsDamage::MoveAsideFailed: {
                const std::filesystem::path prefs = PrefsPath();
                ASSERT_TRUE(FileSystem::ReplaceAtomically(prefs, "not json at all"));
                PlayerPrefs::Discard();
                FileSystem::ResetFaults();
                (void)FileSystem::ReadAll(prefs);
                // Measures how many file steps one full read takes, so the fault can begin right
                // behind it: if a read took three steps, the fourth would be the first to fail.
                const std::uint64_t readSteps = FileSystem::StepCount();
                // The file reads, then nothing else on disk works: it cannot be set aside.
                FileSystem::InjectFaultFrom(readSteps + 1, EIO);
                (void)PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong);
                // HasKey was called only to make the store load the damaged file while the fault
                // was on. The fault is lifted before Save, so the refusal comes from the store and
                // not from the disk.
                FileSystem::ResetFaults();
                ASSERT_FALSE(PlayerPrefs::Save()) << "the store should refuse to write over it";
                break;
            }
            case PrefsDamage::CounterSaveFailed:
                // The counter of the first beat never reached the disk, then the game ended.
                PlayerPrefs::DeleteKey(RecordingKeys::IdOfNameSong);
                // Puts a valid file without the counter on disk first. The later save fails and
                // the value in memory is dropped, so the next load finds healthy preferences that
                // know nothing of beat 0.
                ASSERT_TRUE(PlayerPrefs::Save());
                PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, 0);
                FileSystem::InjectFaultFrom(1, ENOSPC);
                EXPECT_FALSE(PlayerPrefs::Save());
                FileSystem::ResetFaults();
                PlayerPrefs::Discard();
                break;
        }
    }

    std::string firstWav;
};

TEST_P(PrefsDamageTest, ANewBeatNeverTouchesTheOldWavNorRepeatsItsId) {
    SaveOneBeat();
    Damage(GetParam());
    // Makes sure that the damage worked: the counter is either gone, giving the default -1, or at
    // most 0, so it cannot by itself have moved past the first beat.
    ASSERT_FALSE(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong, -1) > 0);

    RecordAndStop(30.0f);
    SaveAs("Second");

    // Compares bytes, not just existence, since a save that took id 0 again would leave a file of
    // the same name.
    EXPECT_EQ(FileSystem::ReadAll(WavPath(0)).Value(), firstWav);
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 2u);
    std::set<int> ids;
    for (const PlayerData& record : records) {
        ids.insert(record.playerId);
    }
    EXPECT_EQ(ids.size(), records.size());
    EXPECT_EQ(records[1].playerName, "Second");
    // The lost counter would lead to 0 again. The id has to be 1 because beat 0 is still there as
    // a record and as a WAV.
    EXPECT_EQ(records[1].playerId, 1);
    EXPECT_NEAR(WavSeconds(WavPath(records[1].playerId)), 30.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Damages, PrefsDamageTest,
                         ::testing::Values(PrefsDamage::Missing, PrefsDamage::Garbage,
                                           PrefsDamage::MoveAsideFailed,
                                           PrefsDamage::CounterSaveFailed),
                         [](const auto& param) {
                             // The text becomes part of the test's name, which GoogleTest limits
                             // to letters, digits and underscores and requires to be unique.
                             switch (param.param) {
                                 case PrefsDamage::Missing:
                                     return "Missing";
                                 case PrefsDamage::Garbage:
                                     return "Garbage";
                                 case PrefsDamage::MoveAsideFailed:
                                     return "MoveAsideFailed";
                                 case PrefsDamage::CounterSaveFailed:
                                     return "CounterSaveFailed";
                             }
                             return "Unknown";
                         });

TEST_F(BeatSaveSafetyTest, AnIdAboveEveryWavFileInTheFolderIsTaken) {
    // A beat whose record and counter are both gone still holds its file.
    WriteBeatWav(6, 0.5);
    const std::string kept = FileSystem::ReadAll(WavPath(6)).Value();
    RecordAndStop(25.0f);
    SaveAs("After six");
    ASSERT_EQ(Catalogue().size(), 1u);
    // The lone file sets the floor: 6 + 1 = 7, although the catalogue is empty and no counter is
    // stored.
    EXPECT_EQ(Catalogue()[0].playerId, 7);
    EXPECT_EQ(FileSystem::ReadAll(WavPath(6)).Value(), kept);
}

TEST_F(BeatSaveSafetyTest, AtTheLargestIdTheSaveIsRefusedWithAMessage) {
    // The next id would be one above the largest int, which overflows. The save has to stop before
    // that sum and leave the counter as it is.
    PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, std::numeric_limits<int>::max());
    RecordAndStop(25.0f);
    SaveAs("One too many");
    StepFrames(1);
    EXPECT_TRUE(Catalogue().empty());
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong), std::numeric_limits<int>::max());
    EXPECT_NE(ToastOnScreen().find("Beat not saved"), std::string::npos) << ToastOnScreen();
    // Still naming: the player may close the dialog.
    EXPECT_TRUE(Showing("MessSetName"));
}

struct FullDiskCase {
    const char* name;
    int error;
    // The exact words expected in the toast, between the fixed opening and the full stop.
    const char* reason;
};

class FullDiskSaveTest : public RecordUiTest, public ::testing::WithParamInterface<FullDiskCase> {};

TEST_P(FullDiskSaveTest, AFailedWavAddsNoRecordShowsWhyAndALaterSaveWorks) {
    RecordAndStop(30.0f);
    TapGame("MessageRecord/card/_btnSave");
    InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText("Lost");
    // The steps of the save are spelled out so that the fault starts only after recording and
    // naming are done; step 1 is then the first file operation caused by the tap on Save.
    FileSystem::InjectFaultFrom(1, GetParam().error);
    TapGame("MessSetName/card/_btnSave");
    // The worker has to finish while the fault is still active. If the faults were reset first, a
    // late write could succeed and the test would pass or fail by chance.
    FinishSaving();
    FileSystem::ResetFaults();

    EXPECT_TRUE(Catalogue().empty());
    EXPECT_FALSE(std::filesystem::exists(WavPath(0)));
    EXPECT_FALSE(PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong)) << "the id was not used";
    EXPECT_EQ(ToastOnScreen(), std::string("Beat not saved: ") + GetParam().reason + ".");
    // The flow goes on: the controls are ready and My Beats opens.
    EXPECT_FALSE(Showing("MessSetName"));
    // A failed save must not leave the controls locked, so the recorder's idle state is checked
    // along with the stored flag.
    EXPECT_TRUE(mix->AptectRecord1());
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
    StepSeconds(0.5);
    EXPECT_TRUE(Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().IsShowing());

    // Runs the whole flow again in the same session, to show that the failure left nothing behind
    // that blocks or spoils the next save.
    BackToTheGame();
    RecordAndStop(25.0f);
    SaveAs("Kept");
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u);
    EXPECT_EQ(records[0].playerName, "Kept");
    EXPECT_NEAR(WavSeconds(WavPath(records[0].playerId)), 25.0, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Disks, FullDiskSaveTest,
                         ::testing::Values(FullDiskCase{"Full", ENOSPC, "the storage is full"},
                                           FullDiskCase{"ReadOnly", EROFS,
                                                        "the storage is read-only"}),
                         [](const auto& param) { return std::string(param.param.name); });

TEST_F(BeatSaveSafetyTest, WithSteppedTimeTheSaveLandsOnTheFrameAfterTheTap) {
    // Scripted runs must repeat exactly: the frames may not outrun the worker writing the WAV.
    RecordAndStop(30.0f);
    TapGame("MessageRecord/card/_btnSave");
    InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText("Same");
    TapGame("MessSetName/card/_btnSave");
    // A single frame and no FinishSaving: if a stepped frame could pass while the worker still
    // writes, the checks below would fail on a slow machine.
    StepFrames(1);
    EXPECT_FALSE(recorder->IsSaving());
    ASSERT_EQ(Catalogue().size(), 1u);
    EXPECT_NEAR(WavSeconds(WavPath(0)), 30.0, 0.5);
}

TEST_F(BeatSaveSafetyTest, AWavWhoseReplaceStepFailsAddsNoRecordAndLeavesTheIdFree) {
    RecordAndStop(30.0f);
    // Only the WAV's own rename fails: the preferences and the scratch file work as usual.
    FileSystem::InjectFaultOn(engine::FileStep::Rename, "GameAudio.wav_0", ENOSPC);
    SaveAs("Lost");
    FileSystem::ResetFaults();

    EXPECT_TRUE(Catalogue().empty());
    EXPECT_FALSE(std::filesystem::exists(WavPath(0)));
    EXPECT_FALSE(PlayerPrefs::HasKey(RecordingKeys::IdOfNameSong)) << "the id was not used";
    EXPECT_EQ(ToastOnScreen(), "Beat not saved: the storage is full.");

    StepSeconds(0.5);
    BackToTheGame();
    RecordAndStop(25.0f);
    SaveAs("Kept");
    ASSERT_EQ(Catalogue().size(), 1u);
    // Nothing of the failed beat reached its final name, so id 0 is free and is used again.
    // Compare the test where the catalogue fails: there the WAV exists and the id stays taken.
    EXPECT_EQ(Catalogue()[0].playerId, 0);
    EXPECT_NEAR(WavSeconds(WavPath(0)), 25.0, 0.5);
}

TEST_F(BeatSaveSafetyTest, WhileTheWavIsWrittenFramesRunAndTheDialogTakesNoSecondTap) {
    RecordAndStop(30.0f);
    // Kept to compare after the save, which may read the scratch file but not change or move it.
    const std::string scratch = FileSystem::ReadAll(recorder->RawFilePath()).Value();
    recorder->HoldSaveForTesting(true);  // a slow disk
    TapGame("MessageRecord/card/_btnSave");
    InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText("Slow");
    TapGame("MessSetName/card/_btnSave");
    ASSERT_TRUE(recorder->IsSaving());

    // With the save held back, a full second of frames goes by and the save is still open, so the
    // wait for the disk does not freeze the game.
    StepSeconds(1.0);
    TapGame("MessSetName/card/_btnSave");
    TapGame("MessSetName/card/_btnExit");
    EXPECT_TRUE(Showing("MessSetName")) << "the dialog waits for the WAV file";
    EXPECT_TRUE(Catalogue().empty()) << "no record before the WAV file is written";
    // The counter already reads 0 although there is no record yet, so nothing else can be given
    // the same id during the write.
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IdOfNameSong), 0) << "the id is taken first";

    recorder->HoldSaveForTesting(false);
    FinishSaving();
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u) << "one save for all the taps";
    EXPECT_EQ(records[0].playerName, "Slow");
    EXPECT_NEAR(WavSeconds(WavPath(0)), 30.0, 0.5);
    // A second save started by the extra tap would have taken id 1 and left its WAV here.
    EXPECT_FALSE(std::filesystem::exists(WavPath(1)));
    EXPECT_EQ(FileSystem::ReadAll(recorder->RawFilePath()).Value(), scratch)
        << "the scratch file stays as it was";
    EXPECT_FALSE(Showing("MessSetName"));
    StepSeconds(0.5);
    EXPECT_TRUE(Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().IsShowing());
}

TEST_F(BeatSaveSafetyTest, TheSaveWorkerStoresTheCounterAndTheRecordBeforeTheListOpens) {
    RecordAndStop(30.0f);
    recorder->HoldSaveForTesting(true);
    TapGame("MessageRecord/card/_btnSave");
    InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText("Off");
    TapGame("MessSetName/card/_btnSave");
    ASSERT_TRUE(recorder->IsSaving());
    recorder->HoldSaveForTesting(false);
    // No frame runs from here: whatever reaches the disk, the worker wrote.
    const auto until = std::chrono::steady_clock::now() + 10s;
    // Polls in real time without stepping frames, and gives up after 10 s so that a stuck worker
    // fails the test instead of hanging it.
    while (!recorder->SaveWritten() && std::chrono::steady_clock::now() < until) {
        std::this_thread::sleep_for(1ms);
    }
    ASSERT_TRUE(recorder->SaveWritten());
    // Reads the file itself, because PlayerPrefs could answer from memory and hide a counter that
    // was never written. The text searched for is the quoted key followed by its value 0.
    EXPECT_NE(FileSystem::ReadAll(PlayerPrefs::Store().FilePath())
                  .Value()
                  .find(std::string("\"") + RecordingKeys::IdOfNameSong + "\": 0"),
              std::string::npos)
        << "the counter is stored";
    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u) << "the record is written with the WAV file";
    EXPECT_EQ(records[0].playerName, "Off");
    EXPECT_EQ(records[0].playerId, 0);
    // The count is in ticks of 100 ns, ten million to the second: 300,000,000 ticks / 1e7 = 30.0
    // s.
    EXPECT_NEAR(static_cast<double>(records[0].TotalTime.count()) / 1e7, 30.0, 0.5);
    EXPECT_TRUE(Showing("MessSetName")) << "the outcome comes with the next frame";

    // The worker only writes files; closing the dialog and opening the list wait for this frame,
    // which runs on the test's own thread.
    StepFrames(1);
    EXPECT_FALSE(Showing("MessSetName"));
    const auto& rows = Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().Rows();
    ASSERT_EQ(rows.size(), 1u) << "My Beats opens with the beat listed";
    EXPECT_EQ(rows[0]->MusicName(), "Off");
    EXPECT_TRUE(ToastOnScreen().empty()) << ToastOnScreen();
}

TEST_F(BeatSaveSafetyTest, ANewRecordingWaitsForTheSaveBeforeTheScratchFileIsReused) {
    RecordAndStop(30.0f);
    recorder->HoldSaveForTesting(true);
    TapGame("MessageRecord/card/_btnSave");
    InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText("First");
    TapGame("MessSetName/card/_btnSave");
    ASSERT_TRUE(recorder->IsSaving());
    // StartRecording below waits on this thread until the save is done, so the hold has to be
    // lifted from another one; otherwise the two would wait for each other for good.
    std::thread release([this] {
        std::this_thread::sleep_for(50ms);
        recorder->HoldSaveForTesting(false);
    });
    ASSERT_TRUE(recorder->StartRecording());  // truncates the scratch file only after the save
    release.join();
    EXPECT_FALSE(recorder->IsSaving());
    ASSERT_EQ(Catalogue().size(), 1u);
    // The full 30 s show that the worker had read the whole scratch file before the new recording
    // emptied it.
    EXPECT_NEAR(WavSeconds(WavPath(0)), 30.0, 0.5);
}

TEST_F(BeatSaveSafetyTest, ACatalogueThatCannotBeWrittenKeepsTheWavAndItsIdStaysTaken) {
    RecordAndStop(30.0f);
    // Tied to the catalogue's name, so the WAV is put in place as usual and only the second half
    // of the save fails.
    FileSystem::InjectFaultOn(engine::FileStep::Rename, "playerData.json", ENOSPC);
    SaveAs("Unlisted");
    FileSystem::ResetFaults();

    EXPECT_TRUE(Catalogue().empty());
    EXPECT_NEAR(WavSeconds(WavPath(0)), 30.0, 0.5) << "the recording is kept";
    EXPECT_NE(ToastOnScreen().find("could not be written"), std::string::npos) << ToastOnScreen();

    StepSeconds(0.5);
    BackToTheGame();
    RecordAndStop(25.0f);
    SaveAs("Listed");
    ASSERT_EQ(Catalogue().size(), 1u);
    EXPECT_EQ(Catalogue()[0].playerId, 1) << "the unlisted WAV still holds id 0";
    // Still 30 s and not 25, so the second beat did not write over the unlisted recording.
    EXPECT_NEAR(WavSeconds(WavPath(0)), 30.0, 0.5);
}

struct StartFailureCase {
    const char* name;
    bool everyStep;  // the whole folder refuses, or just the scratch file's open
    int error;
};

class RecorderStartFailureTest : public RecordUiTest,
                                 public ::testing::WithParamInterface<StartFailureCase> {};

TEST_P(RecorderStartFailureTest, TheControlsGoBackToIdleAndTheMessageSaysWhy) {
    TapGame(RecordButton);
    StepFrames(1);  // the capture opens 0.4 s after the ad step
    if (GetParam().everyStep) {
        // Fails every file step from the first one on, as a folder that refuses all writing would.
        FileSystem::InjectFaultFrom(1, GetParam().error);
    } else {
        // Fails the first step alone, so whatever the recorder does on disk afterwards to clean up
        // would work.
        FileSystem::InjectFault(1, GetParam().error);
    }
    // Half a second covers the 0.4 s delay, so the capture opens its file while the fault is in
    // place. The faults are lifted only afterwards.
    StepSeconds(0.5);
    FileSystem::ResetFaults();

    EXPECT_FALSE(recorder->IsRecording());
    EXPECT_FALSE(mix->IsCountingDown());
    EXPECT_TRUE(mix->AptectRecord1());
    // Flags, both state objects and the time display are checked one by one, since a start that
    // fails halfway could leave the screen showing a recording that does not run.
    EXPECT_FALSE(mix->isOnRecord);
    EXPECT_TRUE(mix->standbyState->ActiveSelf());
    EXPECT_FALSE(mix->onRecordState->ActiveSelf());
    EXPECT_FALSE(InGame("_gbContainBtnModeNormal/_areaDisplayTime").ActiveSelf());
    EXPECT_EQ(PlayerPrefs::GetInt(RecordingKeys::IsRecording), 0);
    // rfind with position 0 looks only at the start of the text, so this tests for a prefix; the
    // reason behind it differs from case to case.
    EXPECT_EQ(ToastOnScreen().rfind("Recording could not start: ", 0), 0u) << ToastOnScreen();

    // Once the folder is writable again, a tap records as usual.
    StepSeconds(1.0);
    StartRecording();
}

INSTANTIATE_TEST_SUITE_P(Folders, RecorderStartFailureTest,
                         ::testing::Values(StartFailureCase{"ReadOnlyFolder", true, EROFS},
                                           StartFailureCase{"OpenRefused", false, EACCES}),
                         [](const auto& param) { return std::string(param.param.name); });

class BackgroundTest : public RecordUiTest {
  protected:
    // Moves the clock on without running frames, so the whole absence reaches the game as one jump
    // on the first frame after the return.
    void GoToBackgroundFor(double seconds) {
        Engine().SetApplicationPaused(true);
        Clock().Advance(seconds);
        Engine().SetApplicationPaused(false);
    }
};

TEST_F(BackgroundTest, WavLengthTotalTimeAndTimerAgreeAfterAStayInTheBackground) {
    StartRecording();
    CountTo(10.0f);
    GoToBackgroundFor(600.0);
    EXPECT_TRUE(recorder->IsPaused());
    StepFrames(1);  // the mix catches up with the time away: none of it is recorded
    // The timer ignores the jump of 600 s and stands where it was when the game went away.
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), 10.0f);
    TapRecordAt(30.0f);
    ASSERT_TRUE(Showing("MessageRecord"));
    SaveAs("Away");

    const auto records = Catalogue();
    ASSERT_EQ(records.size(), 1u);
    const double total = std::chrono::duration<double>(records[0].TotalTime).count();
    EXPECT_NEAR(total, 30.0, 2 * Step + 1e-6);
    // A busy machine may starve the writer for a moment (counted as overrun); the ten minutes
    // of catch-up audio would overrun by far more than a second.
    const double overrun = static_cast<double>(recorder->OverrunSamples()) / (48000 * 2);
    // The recorder counts single samples, so 48000 * 2 = 96,000 of them make one second. Catching
    // up on 600 s would mean 57,600,000 samples, or 600.0 here.
    EXPECT_LT(overrun, 1.0);
    // Samples lost to an overrun are missing from the WAV but not from the timer, so the allowed
    // difference grows by exactly that loss.
    EXPECT_NEAR(WavSeconds(WavPath(0)), total, 2 * Step + overrun + 1e-6);
}

TEST_F(BackgroundTest, APauseMadeByADialogSurvivesARoundTrip) {
    StartRecording();
    // A stop at 10 s brings up MessageToShot, whereas the stop at 30 s in the test above leads to
    // MessageRecord. This dialog holds the recording paused until the player answers.
    TapRecordAt(10.0f);
    ASSERT_TRUE(Showing("MessageToShot"));
    ASSERT_TRUE(recorder->IsPaused());
    GoToBackgroundFor(60.0);
    // Two seconds of frames give a wrong resume time to show; checking right after the return
    // could miss one that comes a frame later.
    StepSeconds(2.0);
    EXPECT_TRUE(recorder->IsPaused());
    EXPECT_FLOAT_EQ(mix->ElapsedTime(), 10.0f);

    // The player's own answer still ends the pause, so the trip to the background did not leave
    // the recorder stuck.
    TapGame("MessageToShot/card/_btnResume");
    StepSeconds(0.5);
    EXPECT_FALSE(recorder->IsPaused());
}

TEST_F(BackgroundTest, ABackgroundPauseTakenOverByTheAdBreakStaysAfterTheReturn) {
    StartRecording();
    CountTo(10.0f);
    Engine().SetApplicationPaused(true);
    // The ad break pauses while the game is away: its pause is the one that counts.
    recorder->PauseRecording();
    // The return would normally undo the pause that the background made. An explicit pause came in
    // between, so it must not be lifted here.
    Engine().SetApplicationPaused(false);
    StepSeconds(1.0);
    EXPECT_TRUE(recorder->IsPaused());
}

}  // namespace
