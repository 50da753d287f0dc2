/*
 * Checks a key-value store of ints and strings kept in one JSON file, above all that a failure
 * doesn't cost the player saved data. The usual course is to build a store on `file`, call Load,
 * change values and Save; a second store on the same path then shows what really reached the disk.
 * Faults are injected into FileSystem by step number, so these tests depend on the order of its
 * open, read, close and rename steps. A file that can't be used is renamed within the folder,
 * where AsideNames finds it. The last test turns to the static PlayerPrefs calls, whose file
 * follows DataFolder.
 */
#include "engine/platform/PreferenceStore.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cerrno>
#include <climits>
#include <fstream>
#include <set>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileLimits.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "tests/engine/platform/PlatformFileTest.h"

namespace engine {
namespace {

class PreferenceStoreTest : public PlatformFileTest {
  protected:
    // Names in the folder other than the preferences file itself.
    std::set<std::string> AsideNames() const {
        // Whatever else lies in the folder counts, a temporary file left by a save as well as a
        // file moved aside, so an empty set rules out both.
        std::set<std::string> names = folder.Names();
        names.erase("prefs.json");
        return names;
    }

    // `folder` comes from the base class, which is constructed first, so this initialiser may use
    // it.
    std::filesystem::path file = folder / "prefs.json";
};

TEST_F(PreferenceStoreTest, ValuesSurviveSaveAndLoadExactly) {
    PreferenceStore store(file);
    store.Load();
    store.SetInt("playerpref_setting_sound", 0);
    store.SetInt("low", INT_MIN);
    store.SetInt("high", INT_MAX);
    store.SetString("playerpref_player_items_0", "[4,12]");
    store.SetString("name", "Xin chào 你好 🎵");
    store.SetString("Tên bài", "quote \" backslash \\ newline \n");
    store.SetString("empty", "");
    store.SetString("replaced", "text");
    // A key holds one value of one type, so the int takes the place of the text instead of
    // standing beside it.
    store.SetInt("replaced", 7);
    ASSERT_TRUE(store.Save());
    EXPECT_FALSE(store.HasUnsavedChanges());

    PreferenceStore reloaded(file);
    reloaded.Load();
    EXPECT_EQ(reloaded.GetInt("playerpref_setting_sound", 1), 0);
    EXPECT_EQ(reloaded.GetInt("low"), INT_MIN);
    EXPECT_EQ(reloaded.GetInt("high"), INT_MAX);
    EXPECT_EQ(reloaded.GetString("playerpref_player_items_0"), "[4,12]");
    EXPECT_EQ(reloaded.GetString("name"), "Xin chào 你好 🎵");
    EXPECT_EQ(reloaded.GetString("Tên bài"), "quote \" backslash \\ newline \n");
    EXPECT_TRUE(reloaded.HasKey("empty"));
    // Getting "default" here would mean that a stored empty string is confused with a missing key.
    EXPECT_EQ(reloaded.GetString("empty", "default"), "");
    EXPECT_EQ(reloaded.GetInt("replaced"), 7);
    // A key read as the other type gives the default.
    EXPECT_EQ(reloaded.GetString("replaced", "none"), "none");
    EXPECT_EQ(reloaded.GetInt("name", -1), -1);
    // Keys are stored exactly as given, readable in the file.
    EXPECT_NE(ReadPlain(file).find("\"Tên bài\""), std::string::npos);
}

TEST_F(PreferenceStoreTest, DeleteAndHasKey) {
    PreferenceStore store(file);
    store.Load();
    store.SetInt("a", 1);
    store.SetString("b", "x");
    store.DeleteKey("a");
    EXPECT_FALSE(store.HasKey("a"));
    EXPECT_TRUE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
    // The file still holds "b" from the save above. Saving an emptied store has to overwrite it,
    // or the reload would bring the key back.
    store.DeleteAll();
    EXPECT_FALSE(store.HasKey("b"));
    ASSERT_TRUE(store.Save());
    PreferenceStore reloaded(file);
    reloaded.Load();
    EXPECT_FALSE(reloaded.HasKey("b"));
}

TEST_F(PreferenceStoreTest, TextThatIsNotUtf8IsRefusedAndChangesNothing) {
    PreferenceStore store(file);
    store.Load();
    store.SetString("k", "good");
    LogCapture capture;
    // The byte FF can't occur in UTF-8, and the C3 below lacks its second byte, so the value check
    // and the key check are both tried. Each refusal logs one error, which makes the count 2.
    EXPECT_FALSE(store.SetString("k", "bad \xFF\xFE"));
    store.SetInt("bad key \xC3", 1);
    EXPECT_EQ(capture.Count(LogLevel::Error), 2u);
    EXPECT_EQ(store.GetString("k"), "good");
    EXPECT_TRUE(store.Save());
}

// A clean save first counts its file-system steps. The same save is then repeated with each of
// those steps failing in turn, once per error code, and after every failure the file must hold
// either the complete old bytes or the complete new ones.
TEST_F(PreferenceStoreTest, FailedSaveAtAnyStepKeepsOldFileAndSucceedsOnRetry) {
    PreferenceStore store(file);
    store.Load();
    store.SetInt("playerpref_setting_music", 1);
    ASSERT_TRUE(store.Save());
    const std::string oldBytes = ReadPlain(file);

    store.SetInt("playerpref_setting_music", 0);
    store.SetString("playerpref_player_items_2", "[20,21]");
    FileSystem::ResetFaults();
    ASSERT_TRUE(store.Save());
    const std::uint64_t steps = FileSystem::StepCount();
    const std::string newBytes = ReadPlain(file);
    // The last three steps come after the new file has taken the old one's place. With 9 steps,
    // for example, a failure at 1 to 5 leaves the old bytes and one at 6 to 9 - 0 leaves the new
    // ones only from step 7 on.
    const std::uint64_t firstFolderStep = steps - 2;

    for (const int error : {ENOSPC, EIO, EROFS}) {
        for (std::uint64_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE("error " + std::to_string(error) + " at step " + std::to_string(step));
            // Puts the old content back behind the store's back, before the reset below, so that
            // this write can't use up the injected fault.
            WritePlain(file, oldBytes);
            // Setting and deleting a key marks the store as changed, while its values still match
            // `newBytes`.
            store.SetInt("touch", static_cast<int>(step));
            store.DeleteKey("touch");
            FileSystem::ResetFaults();
            FileSystem::InjectFault(step, error);
            LogCapture capture;
            const FileStatus saved = store.Save();
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.Error().errorNumber, error);
            EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
            EXPECT_EQ(ReadPlain(file), step < firstFolderStep ? oldBytes : newBytes);
            EXPECT_TRUE(AsideNames().empty());
            // A failure in the late steps counts as unsaved too, although the new bytes are
            // already readable; otherwise SaveIfChanged would skip the retry.
            EXPECT_TRUE(store.HasUnsavedChanges());

            // The faults aren't reset before this retry, so it also relies on InjectFault hitting
            // one step and letting later ones pass.
            ASSERT_TRUE(store.SaveIfChanged());
            EXPECT_EQ(ReadPlain(file), newBytes);
            EXPECT_FALSE(store.HasUnsavedChanges());
        }
    }
}

std::string Nested(int depth) {
    // The object adds a level of its own: Nested(2) is {"deep":[[]]}, three levels deep.
    // Nested(MaxFileDepth) is therefore one level too deep, and Nested(MaxFileDepth - 1) just
    // fits.
    return "{\"deep\":" + std::string(static_cast<std::size_t>(depth), '[') +
           std::string(static_cast<std::size_t>(depth), ']') + "}";
}

TEST_F(PreferenceStoreTest, UnreadableFileIsMovedAsideReportedOnceAndDefaultsUsed) {
    struct Case {
        const char* name;
        std::string bytes;
    };
    // Two cases depend on their numbers. 4294967296 is 2^32, which would wrap to 0 in 32 bits and
    // pass for a real "sound off". In the last case the key, quotes and braces add 12 bytes to a
    // string that already fills the limit.
    const Case cases[] = {
        {"empty", ""},
        {"truncated", "{\"playerpref_setting_sound\": 0, \"playerpref_pl"},
        {"not json", "sound=off\n"},
        {"array at top", "[1,2]"},
        {"bool value", "{\"playerpref_setting_sound\": false}"},
        {"float value", "{\"playerpref_setting_sound\": 0.5}"},
        {"object value", "{\"playerpref_setting_sound\": {\"v\": 0}}"},
        {"null value", "{\"playerpref_setting_sound\": null}"},
        {"int too large", "{\"playerpref_setting_sound\": 4294967296}"},
        {"not utf-8", "{\"name\": \"\xFF\"}"},
        {"deep nesting", Nested(100000)},
        {"just too deep", Nested(PreferenceStore::MaxFileDepth)},
        {"valid but over the size limit",
         "{\"name\": \"" + std::string(FileLimits::Preferences, 'x') + "\"}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case leaves both a new preferences file and an aside file, which would
        // spoil the count of exactly one below.
        for (const std::string& name : folder.Names()) {
            std::filesystem::remove(folder / name);
        }
        WritePlain(file, c.bytes);
        LogCapture capture;
        PreferenceStore store(file);
        store.Load();
        EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
        EXPECT_EQ(capture.Lines().size(), 1u);
        EXPECT_EQ(store.GetInt("playerpref_setting_sound", 1), 1);
        // The truncated case has a complete sound entry before the cut. It must not survive, since
        // a file is taken as a whole or not at all.
        EXPECT_FALSE(store.HasKey("playerpref_setting_sound"));

        const std::set<std::string> aside = AsideNames();
        ASSERT_EQ(aside.size(), 1u);
        // rfind with position 0 can match only at the start, so this is a prefix test.
        EXPECT_EQ(aside.begin()->rfind("prefs.json.corrupt-", 0), 0u);
        EXPECT_TRUE(capture.Contains(LogLevel::Error, *aside.begin()));
        EXPECT_EQ(ReadPlain(folder / *aside.begin()), c.bytes);
        // The file is renamed, not copied, so its old name is free for the save below.
        EXPECT_FALSE(FileSystem::Exists(file));

        // A later save writes a fresh file and leaves the kept one alone.
        store.SetInt("playerpref_setting_sound", 0);
        ASSERT_TRUE(store.Save());
        EXPECT_EQ(ReadPlain(folder / *aside.begin()), c.bytes);
    }
}

TEST_F(PreferenceStoreTest, NestingWithinTheLimitIsOnlyAWrongType) {
    // Depth is checked before parsing; a shallow nested value still fails the type check, which
    // shows the limit is not what rejects it.
    WritePlain(file, Nested(PreferenceStore::MaxFileDepth - 1));
    LogCapture capture;
    PreferenceStore store(file);
    store.Load();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "is array"));
}

TEST_F(PreferenceStoreTest, ReadErrorAlsoMovesTheFileAside) {
    WritePlain(file, "{\"a\": 1}");
    // Step 1 is the open. The content is intact here and just can't be read, so it must be kept
    // for later and not replaced by defaults. The single fault lets the rename that follows
    // succeed.
    FileSystem::InjectFault(2, EIO);  // the first read
    LogCapture capture;
    PreferenceStore store(file);
    store.Load();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    EXPECT_FALSE(store.HasKey("a"));
    ASSERT_EQ(AsideNames().size(), 1u);
    EXPECT_EQ(ReadPlain(folder / *AsideNames().begin()), "{\"a\": 1}");
}

TEST_F(PreferenceStoreTest, AFifoInPlaceOfTheFileIsRefusedWithoutWaitingForAWriter) {
    // Opening a FIFO for reading normally blocks until a writer appears, and none ever does here,
    // so a plain blocking open would hang the test.
    ASSERT_EQ(::mkfifo(file.c_str(), 0600), 0);
    LogCapture capture;
    PreferenceStore store(file);
    store.Load();
    EXPECT_TRUE(capture.Contains(LogLevel::Error, "a FIFO, not a regular file"));
    EXPECT_EQ(AsideNames().size(), 1u);
    store.SetInt("a", 1);
    ASSERT_TRUE(store.Save());
    EXPECT_TRUE(std::filesystem::is_regular_file(file));
}

TEST_F(PreferenceStoreTest, CorruptFileThatCannotBeMovedIsNeverSavedOver) {
    WritePlain(file, "garbage");
    FileSystem::ResetFaults();
    // Unlike InjectFault, this fails every step from the fifth on, so no other attempt to move the
    // file can succeed either.
    FileSystem::InjectFaultFrom(5, EROFS);  // open, read, read, close pass; the rename fails
    LogCapture capture;
    PreferenceStore store(file);
    store.Load();
    // With the faults gone, the refused Save below can come only from the store remembering that
    // the unreadable file is still in place.
    FileSystem::ResetFaults();
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
    store.SetInt("a", 1);
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(ReadPlain(file), "garbage");
    EXPECT_TRUE(AsideNames().empty());

    // The next run tries again and can keep it aside then.
    PreferenceStore nextRun(file);
    nextRun.Load();
    EXPECT_EQ(AsideNames().size(), 1u);
    EXPECT_TRUE(nextRun.Save());
}

TEST_F(PreferenceStoreTest, MissingFileIsAFreshStartWithoutErrors) {
    LogCapture capture;
    PreferenceStore store(file);
    store.Load();
    EXPECT_EQ(capture.Lines().size(), 0u);
    EXPECT_FALSE(store.HasUnsavedChanges());
    // Nothing to write counts as success, and no file is created for it.
    EXPECT_TRUE(store.SaveIfChanged());
    EXPECT_FALSE(FileSystem::Exists(file));
}

TEST_F(PreferenceStoreTest, PlayerPrefsFollowsTheDataFolder) {
    TempFolder other;
    DataFolder::Set(folder.Path());
    PlayerPrefs::SetInt("IdThemeCurent", 3);
    PlayerPrefs::SetString("playerpref_player_items_0", "[6]");
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_TRUE(FileSystem::Exists(folder / PlayerPrefs::FileName));

    DataFolder::Set(other.Path());
    // The same static calls must now answer from the other folder, with nothing carried over from
    // the first.
    EXPECT_FALSE(PlayerPrefs::HasKey("IdThemeCurent"));
    EXPECT_EQ(PlayerPrefs::GetInt("IdThemeCurent", -1), -1);

    DataFolder::Set(folder.Path());
    EXPECT_EQ(PlayerPrefs::GetInt("IdThemeCurent"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("playerpref_player_items_0", "[]"), "[6]");
    PlayerPrefs::DeleteKey("IdThemeCurent");
    // Discard drops the unsaved delete, so the next read goes back to the file, where the value is
    // still 3.
    PlayerPrefs::Discard();
    EXPECT_EQ(PlayerPrefs::GetInt("IdThemeCurent"), 3);
    PlayerPrefs::DeleteAll();
    // This time the deletion is saved before Discard, so reading the file again can't restore the
    // key.
    EXPECT_TRUE(PlayerPrefs::SaveIfChanged());
    PlayerPrefs::Discard();
    EXPECT_FALSE(PlayerPrefs::HasKey("playerpref_player_items_0"));
    // Both the folder setting and the loaded values are shared by the whole process; later tests
    // must not inherit them.
    DataFolder::Reset();
    PlayerPrefs::Discard();
}

}  // namespace
}  // namespace engine
