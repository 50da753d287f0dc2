#include "engine/platform/PowerLoss.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "engine/platform/FileSteps.h"
#include "engine/platform/FileSystem.h"
#include "tests/engine/platform/PlatformFileTest.h"

namespace engine {
namespace {

class PowerLossTest : public PlatformFileTest {
  protected:
    void TearDown() override {
        PowerLoss::Disarm();
        PlatformFileTest::TearDown();
    }
};

constexpr PowerLoss::Variant Variants[] = {PowerLoss::Variant::Kept, PowerLoss::Variant::Dropped,
                                           PowerLoss::Variant::Garbled};

// A careless save: the new bytes are renamed into place without a sync first.
FileStatus SaveWithoutSync(const std::filesystem::path& path, const std::string& bytes) {
    const std::filesystem::path temporary = path.parent_path() / ".careless.tmp";
    FileResult<int> fd = file_steps::Open(temporary, O_WRONLY | O_CREAT | O_TRUNC);
    if (!fd) {
        return Fail(fd.Error());
    }
    (void)file_steps::WriteAll(fd.Value(), bytes, temporary);
    (void)file_steps::Close(fd.Value(), temporary);
    if (FileStatus renamed = file_steps::Rename(temporary, path); !renamed) {
        return renamed;
    }
    return file_steps::SyncFolder(path.parent_path());
}

TEST_F(PowerLossTest, ReplaceAtomicallyLeavesTheOldOrTheNewFileAtEveryCut) {
    const std::filesystem::path target = folder / "prefs.json";
    const std::string oldBytes = "{\"old\": 1}\n";
    const std::string newBytes = "{\"new\": 2, \"more\": \"" + std::string(5000, 'x') + "\"}\n";
    for (const PowerLoss::Variant variant : Variants) {
        bool completed = false;
        for (std::uint64_t cut = 1; !completed; ++cut) {
            SCOPED_TRACE(std::string(PowerLoss::Name(variant)) + " at event " +
                         std::to_string(cut));
            ASSERT_LT(cut, 20u) << "the save never completes";
            std::filesystem::remove_all(folder.Path());
            std::filesystem::create_directories(folder.Path());
            WritePlain(target, oldBytes);

            PowerLoss::Arm(folder.Path(), cut);
            const FileStatus saved = FileSystem::ReplaceAtomically(target, newBytes);
            completed = !PowerLoss::HasStruck();
            EXPECT_EQ(saved.Ok(), completed);
            PowerLoss::Restart(variant);

            const std::string after = ReadPlain(target);
            EXPECT_TRUE(after == oldBytes || after == newBytes) << after.substr(0, 40);
            if (completed) {
                EXPECT_EQ(after, newBytes);
            }
            // The next start takes the cut save's temporary away.
            (void)FileSystem::RemoveStaleTemporaries(folder.Path());
            EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});
        }
    }
}

TEST_F(PowerLossTest, EachVariantDoesWhatACacheCouldToAnUnsyncedSave) {
    const std::filesystem::path target = folder / "catalogue.json";
    const std::string oldBytes = "[1, 2]";
    const std::string newBytes = "[1, 2, 3]";
    struct Case {
        PowerLoss::Variant variant;
        bool targetIsNew;      // the careless save's new bytes sit at the target, intact
        bool targetIsOld;
    };
    const Case cases[] = {
        {PowerLoss::Variant::Kept, true, false},
        {PowerLoss::Variant::Dropped, false, true},
        // The rename survived but the bytes never reached the disk: what the simulation exists
        // to find.
        {PowerLoss::Variant::Garbled, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(PowerLoss::Name(c.variant));
        WritePlain(target, oldBytes);
        PowerLoss::Arm(folder.Path(), 2);  // the folder sync after the rename
        EXPECT_FALSE(SaveWithoutSync(target, newBytes));
        ASSERT_TRUE(PowerLoss::HasStruck());
        PowerLoss::Restart(c.variant);
        const std::string after = ReadPlain(target);
        EXPECT_EQ(after == newBytes, c.targetIsNew);
        EXPECT_EQ(after == oldBytes, c.targetIsOld);
        EXPECT_EQ(after.size(), c.targetIsOld ? oldBytes.size() : newBytes.size());
    }
}

TEST_F(PowerLossTest, AfterTheCutNothingIsDoneInTheFolderAndUnsyncedRemovalsComeBack) {
    const std::filesystem::path beat = folder / "GameAudio.wav_3";
    WritePlain(beat, "beat");
    PowerLoss::Arm(folder.Path(), 2);
    ASSERT_TRUE(FileSystem::Remove(beat));  // not followed by a folder sync
    // Event 1 is the temporary's sync, event 2 its rename: the cut.
    EXPECT_FALSE(FileSystem::ReplaceAtomically(folder / "a.json", "1"));
    ASSERT_TRUE(PowerLoss::HasStruck());
    // Every later step in the folder fails, reads too.
    const FileResult<std::string> read = FileSystem::ReadAll(beat);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.Error().errorNumber, EIO);
    EXPECT_FALSE(FileSystem::Remove(folder / "a.json"));

    PowerLoss::Restart(PowerLoss::Variant::Dropped);
    // The temporary's creation and the removal before it are undone, newest first.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"GameAudio.wav_3"});
    EXPECT_EQ(ReadPlain(beat), "beat");
}

}  // namespace
}  // namespace engine
