/*
 * Checks how the recorded beats' folder is put right when the game starts: WAV files without a
 * record are listed again, half-done deletes are finished and unreadable files are set aside. Each
 * test builds a folder by hand in the state a crash or a damaged file would leave, runs the
 * recovery or a whole start on it, and compares the catalogue, the files and the next free id.
 * These belong together, because an id handed out twice would let a new beat overwrite an old one.
 * Preferences, injected faults and the data folder are process-wide, so the fixture resets them
 * around each test.
 */
#include "game/recording/OrphanBeatRecovery.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/recording/BeatDeletion.h"
#include "game/recording/BeatIds.h"
#include "game/recording/DataJson.h"
#include "game/recording/RecordingKeys.h"
#include "game/recording/WavConverter.h"
#include "tests/game/recording/BeatFolderCheck.h"
#include "tests/support/TempDir.h"

namespace {

using engine::FileSystem;
using engine::LogLevel;
using engine::PlayerPrefs;
using namespace std::chrono_literals;

class OrphanBeatRecoveryTest : public ::testing::Test {
  protected:
    void SetUp() override { Restart(); }
    // Runs before _dir is destroyed, so the log file is closed and the data folder reset while the
    // directory is still there. A fault or preference left set would leak into the next test.
    void TearDown() override {
        FileSystem::ResetFaults();
        PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // The game starts again on the same folder.
    void Restart() const {
        // What is held in memory is dropped without saving, so the next read sees just what
        // reached the disk, as after a crash.
        PlayerPrefs::Discard();
        engine::DataFolder::Set(Folder());
    }
    [[nodiscard]] std::filesystem::path Folder() const { return _dir.Path(); }
    [[nodiscard]] std::filesystem::path Wav(int id) const {
        return Folder() / ("GameAudio.wav_" + std::to_string(id));
    }
    // A beat's WAV file of `frames` stereo frames at 48 kHz.
    void WriteWav(int id, std::size_t frames) const {
        const std::filesystem::path raw = Folder() / "GameAudio.raw";
        // Four bytes a frame are two channels of 16-bit samples, so 48000 frames last one second
        // and the 4800 of SaveBeat 0.1 s.
        ASSERT_TRUE(FileSystem::ReplaceAtomically(raw, std::string(frames * 4, '\x11')));
        ASSERT_TRUE(WavConverter::ConvertRawToWav(raw.string(), Wav(id).string(), 48000, 2));
    }
    // Leaves a beat as a finished save does: file, record and the counter in the preferences. The
    // record says 31 s although the file lasts 0.1 s, so a record rebuilt from its file would show
    // up by its length.
    void SaveBeat(int id, const std::string& name) const {
        WriteWav(id, 4800);
        ASSERT_TRUE(DataJson().AddPlayer(id, name, 2, 31s));
        PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, id);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    // Names of files that were set aside, found by the ".corrupt-" in them. The directory's order
    // is unspecified, so compare by position only when a single name is expected.
    [[nodiscard]] std::vector<std::string> AsideNames() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            if (entry.path().filename().string().find(".corrupt-") != std::string::npos) {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    }

    kivo::test::TempDir _dir;
};

TEST_F(OrphanBeatRecoveryTest, WavFilesWithoutRecordsAreListedAgainInIdOrderAfterTheLastRecovered) {
    SaveBeat(0, "Kept");
    ASSERT_TRUE(DataJson().AddPlayer(1, "Recovered beat 4", 0, 1s));  // recovered once before
    // Beat 1 has both record and file, so it is no orphan. Its listed 1 s stays even though 100
    // frames are far shorter.
    WriteWav(1, 100);
    // 72000 frames at 48 kHz make 1.5 s. File 9 is written before file 5 so that the order of
    // creation differs from the order of ids.
    WriteWav(9, 48000 * 3 / 2);  // 1.5 s
    WriteWav(5, 24000);          // 0.5 s
    const std::string broken = "RIFF but not a WAV file of ours";
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Wav(7), broken));

    engine::LogCapture capture;
    const OrphanBeatRecovery::Report report = OrphanBeatRecovery::Run(Folder());
    EXPECT_EQ(report.recovered, (std::vector<int>{5, 9}));
    ASSERT_EQ(report.keptAside.size(), 1u);
    // The file that could not be recovered must keep its bytes under the new name.
    EXPECT_EQ(FileSystem::ReadAll(report.keptAside[0]).Value(), broken);

    DataJson catalogue;
    ASSERT_TRUE(catalogue.LoadData());
    // Numbering goes on from the highest recovered name, 4: id 5 becomes beat 5 and id 9 becomes
    // beat 6, so the number in the name is not the id. The lengths come from the files, 0.5 s and
    // 1.5 s.
    const std::vector<PlayerData> expected{{0, "Kept", 2, 31s},
                                           {1, "Recovered beat 4", 0, 1s},
                                           {5, "Recovered beat 5", 0, 500ms},
                                           {9, "Recovered beat 6", 0, 1500ms}};
    EXPECT_EQ(catalogue.playerList, expected);
    EXPECT_TRUE(capture.Contains(LogLevel::Log, "listed again as \"Recovered beat 6\""));
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "Beat 7 was not recovered"));
    // The corrupt file's id stays taken; the folder is consistent apart from the file aside.
    EXPECT_EQ(BeatIds::Next(Folder()), 10);
    EXPECT_FALSE(FileSystem::Exists(Wav(7)));

    // A second start finds nothing to do and writes nothing.
    const auto before = std::filesystem::last_write_time(catalogue.filePath);
    const OrphanBeatRecovery::Report again = OrphanBeatRecovery::Run(Folder());
    EXPECT_TRUE(again.recovered.empty());
    EXPECT_TRUE(again.keptAside.empty());
    EXPECT_EQ(std::filesystem::last_write_time(catalogue.filePath), before);
}

TEST_F(OrphanBeatRecoveryTest, AnInterruptedDeleteIsFinishedNotRecovered) {
    SaveBeat(0, "Stays");
    SaveBeat(1, "Goes");
    SaveBeat(2, "Half gone");
    // Beat 1: the crash came after the marker (record and file still there). Beat 2: after the
    // record's removal (the file still there).
    ASSERT_TRUE(FileSystem::ReplaceAtomically(BeatDeletion::MarkerPath(Folder(), 1), "1\n"));
    // Beat 2 now has a file and no record, just like an orphan. The marker is what tells a wanted
    // delete from a lost record; without it the beat would come back.
    ASSERT_TRUE(FileSystem::ReplaceAtomically(BeatDeletion::MarkerPath(Folder(), 2), "2\n"));
    ASSERT_TRUE(DataJson().RemovePlayer(2));

    const OrphanBeatRecovery::Report report = OrphanBeatRecovery::Run(Folder());
    EXPECT_EQ(report.deleted, (std::vector<int>{1, 2}));
    EXPECT_TRUE(report.recovered.empty());
    const kivo::test::BeatFolder beats = kivo::test::ReadBeatFolder(Folder());
    EXPECT_TRUE(beats.problems.empty()) << beats.Problems();
    ASSERT_EQ(beats.records.size(), 1u);
    EXPECT_EQ(beats.records[0].playerName, "Stays");
    // Both deleted ids stay used, so the next one is 3 and not 1.
    EXPECT_EQ(BeatIds::Next(Folder()), 3);
}

TEST_F(OrphanBeatRecoveryTest, ADeleteWhoseFileCannotGoKeepsItsMarkerUntilTheNextStart) {
    SaveBeat(0, "One");
    FileSystem::InjectFaultOn(engine::FileStep::Remove, "GameAudio.wav_0", EACCES);
    // The delete reports failure although the record is already gone, because the WAV file is
    // still there. The marker left behind lets a later start finish the job.
    EXPECT_FALSE(BeatDeletion::Delete(Folder(), 0));
    EXPECT_TRUE(DataJson::Serialize(kivo::test::ReadBeatFolder(Folder()).records) == "[]");
    EXPECT_TRUE(FileSystem::Exists(BeatDeletion::MarkerPath(Folder(), 0)));

    Restart();
    (void)OrphanBeatRecovery::Run(Folder());
    const kivo::test::BeatFolder beats = kivo::test::ReadBeatFolder(Folder());
    EXPECT_TRUE(beats.problems.empty()) << beats.Problems();
    EXPECT_TRUE(beats.wavs.empty());
    EXPECT_TRUE(beats.records.empty());
}

TEST_F(OrphanBeatRecoveryTest, ADeleteOnAnUnreadableCatalogueChangesNothing) {
    SaveBeat(0, "One");
    ASSERT_TRUE(FileSystem::ReplaceAtomically(Folder() / DataJson::FileName, "[{\"playerId\": "));
    // The catalogue has to be readable before the marker is written. A marker left by this refused
    // delete would make the next start remove a beat the player still has.
    EXPECT_FALSE(BeatDeletion::Delete(Folder(), 0));
    EXPECT_TRUE(FileSystem::Exists(Wav(0)));
    EXPECT_FALSE(FileSystem::Exists(BeatDeletion::MarkerPath(Folder(), 0)));
}

TEST_F(OrphanBeatRecoveryTest, TheIdOfADeletedBeatIsNotHandedOutAgainWhenThePreferencesAreLost) {
    SaveBeat(0, "One");
    SaveBeat(1, "Two");
    ASSERT_TRUE(BeatDeletion::Delete(Folder(), 1));
    // With the preferences gone and beat 1 deleted, the folder shows id 0 alone, which would
    // suggest 1 as the next id. The answer 2 has to come from the separately stored mark.
    std::filesystem::remove(Folder() / PlayerPrefs::FileName);
    Restart();
    EXPECT_EQ(BeatIds::Next(Folder()), 2);
    // The mark only grows.
    ASSERT_TRUE(BeatIds::Reserve(Folder(), 0));
    EXPECT_EQ(BeatIds::Next(Folder()), 2);
}

// Each store made unreadable between two runs: the bad file is kept aside with its bytes, the
// beat that was there stays, and the next beat takes a new id that a delete does not free.
TEST_F(OrphanBeatRecoveryTest, ACorruptStoreIsKeptAsideAndTheNextBeatOverwritesNothing) {
    struct Case {
        const char* file;
        const char* bytes;
    };
    // The three are damaged in different ways: the preferences are cut off in mid-object, while
    // the other two are valid JSON with a value of the wrong type.
    const Case cases[] = {{PlayerPrefs::FileName, "{\"IdOfNameSong\": 0,"},
                          {DataJson::FileName, "[{\"playerId\": 0, \"playerName\": 7}]"},
                          {BeatIds::HighWaterFileName, "{\"highestId\": \"one\"}"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        // Each case starts from an empty folder, so files set aside by one case are not counted in
        // the next.
        for (const auto& entry : std::filesystem::directory_iterator(Folder())) {
            std::filesystem::remove_all(entry.path());
        }
        Restart();
        SaveBeat(0, "Old");
        ASSERT_TRUE(BeatIds::Reserve(Folder(), 0));
        const std::string oldWav = FileSystem::ReadAll(Wav(0)).Value();
        ASSERT_TRUE(FileSystem::ReplaceAtomically(Folder() / c.file, c.bytes));

        // Opened before the restart, because the damage is reported while the stores are read
        // again.
        engine::LogCapture capture;
        Restart();
        kivo::test::NextStart(Folder());
        const std::optional<int> id = BeatIds::Next(Folder());
        ASSERT_TRUE(id);
        // Beat 0 still has its file whichever store was damaged, so the next id must be 1.
        EXPECT_EQ(*id, 1);
        PlayerPrefs::SetInt(RecordingKeys::IdOfNameSong, *id);
        ASSERT_TRUE(PlayerPrefs::Save());
        WriteWav(*id, 10);
        ASSERT_TRUE(DataJson().AddPlayer(*id, "New", 0, 24s));
        // Deleting the new beat and then losing the preferences removes the other traces of id 1,
        // leaving the mark to remember it.
        ASSERT_TRUE(BeatDeletion::Delete(Folder(), *id));
        std::filesystem::remove(Folder() / PlayerPrefs::FileName);
        Restart();
        EXPECT_EQ(BeatIds::Next(Folder()), 2);

        EXPECT_EQ(FileSystem::ReadAll(Wav(0)).Value(), oldWav);
        const std::vector<std::string> aside = AsideNames();
        // Exactly one file aside means the two healthy stores were not moved and the damaged one
        // was moved once.
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(aside[0].starts_with(std::string(c.file) + ".corrupt-")) << aside[0];
        EXPECT_EQ(FileSystem::ReadAll(Folder() / aside[0]).Value(), c.bytes);
        EXPECT_GE(capture.Count(LogLevel::Error, "could not be read"), 1u);
        // Beat 0 is listed (as itself, or recovered from its file when its record went bad).
        DataJson catalogue;
        ASSERT_TRUE(catalogue.LoadData());
        // One record also shows that beat 0 was not listed twice, as itself and as a recovered
        // beat.
        ASSERT_EQ(catalogue.playerList.size(), 1u);
        EXPECT_EQ(catalogue.playerList[0].playerId, 0);
    }
}

}  // namespace
