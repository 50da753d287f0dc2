/*
 * Tests atomic saving, limited reading, appending, moving aside and stale-temporary cleanup on a
 * real folder, often by making one chosen system step fail. The step counter and the armed fault
 * are static state of FileSystem that AppendStream's steps pass through too, so a test arms a
 * fault just before the call it targets. Expected contents are written and read with plain
 * streams, which don't pass through the counted steps. After a failure the tests look at the
 * returned error, at the bytes left in the target and at the names left in the folder.
 */
#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

#include "engine/platform/AppendStream.h"
#include "engine/platform/Debug.h"
#include "tests/engine/platform/PlatformFileTest.h"

namespace engine {
namespace {

class FileSystemTest : public PlatformFileTest {};

TEST_F(FileSystemTest, ReplaceAtomicallyFailingAtAnyStepKeepsOldFileAndLeavesNoTemporary) {
    const std::filesystem::path target = folder / "prefs.json";
    const std::string oldBytes = "{\"old\":1}";
    // Long enough for more than one write call to be plausible, with a zero byte inside.
    const std::string newBytes =
        std::string("{\"new\":\"\xC3\xA9\"}\0tail", 17) + std::string(100000, 'x');

    WritePlain(target, oldBytes);
    // Steps are counted from the reset, so the count read below belongs to this one successful
    // save and gives the loops their range.
    FileSystem::ResetFaults();
    ASSERT_TRUE(FileSystem::ReplaceAtomically(target, newBytes));
    const std::uint64_t steps = FileSystem::StepCount();
    // Open, write, sync, close, rename, then open, sync and close of the folder.
    ASSERT_GE(steps, 8u);
    // With the minimum of 8 steps this is 6: a fault at step 5, the rename, leaves the old bytes,
    // while one at 6, 7 or 8 finds the new bytes already in place.
    const std::uint64_t firstFolderStep = steps - 2;  // the folder's open, sync and close

    // A sticky fault also fails the steps after the first, as a full or read-only disk would; a
    // plain one fails a single step and lets the rest through.
    struct Case {
        int error;
        bool sticky;
    };
    const Case cases[] = {{ENOSPC, false}, {EIO, false}, {EROFS, false},
                          {ENOSPC, true},  {EIO, true},  {EROFS, true}};
    for (const Case& c : cases) {
        for (std::uint64_t step = 1; step <= steps; ++step) {
            SCOPED_TRACE("error " + std::to_string(c.error) + (c.sticky ? " from" : " at") +
                         " step " + std::to_string(step));
            WritePlain(target, oldBytes);
            FileSystem::ResetFaults();
            if (c.sticky) {
                FileSystem::InjectFaultFrom(step, c.error);
            } else {
                FileSystem::InjectFault(step, c.error);
            }
            const FileStatus saved = FileSystem::ReplaceAtomically(target, newBytes);
            // The save reports failure even when the rename has happened, because without the
            // folder sync the new name might not survive a power cut.
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.Error().errorNumber, c.error);
            EXPECT_TRUE(saved.Error().injected);
            EXPECT_FALSE(saved.Error().Message().empty());
            // Before the rename nothing changes; after it only the folder sync is missing.
            EXPECT_EQ(ReadPlain(target), step < firstFolderStep ? oldBytes : newBytes);
            // Under a sticky fault, too, the temporary has to go, so its removal can't depend on a
            // step that the fault would fail.
            EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});

            // A sticky fault stays armed until it is reset. The clean save that follows shows that
            // the failed one left nothing behind, on disk or in the process, that blocks a retry.
            FileSystem::ResetFaults();
            ASSERT_TRUE(FileSystem::ReplaceAtomically(target, newBytes));
            EXPECT_EQ(ReadPlain(target), newBytes);
            EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});
        }
    }
}

TEST_F(FileSystemTest, ReplaceAtomicallyCreatesAMissingFileButNotAMissingFolder) {
    ASSERT_TRUE(FileSystem::ReplaceAtomically(folder / "new.txt", "hello"));
    EXPECT_EQ(ReadPlain(folder / "new.txt"), "hello");

    // The missing parent folder is a real system error, so it must be recognised as not found and
    // must not carry the injected flag.
    const FileStatus saved = FileSystem::ReplaceAtomically(folder / "absent" / "x.txt", "hi");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.Error().IsNotFound());
    EXPECT_FALSE(saved.Error().injected);
}

TEST_F(FileSystemTest, CreateAtomicallyNeverReplacesAFile) {
    ASSERT_TRUE(FileSystem::CreateAtomically(folder / "beat.ogg", "first"));
    const FileStatus again = FileSystem::CreateAtomically(folder / "beat.ogg", "second");
    ASSERT_FALSE(again);
    EXPECT_EQ(again.Error().errorNumber, EEXIST);
    EXPECT_EQ(ReadPlain(folder / "beat.ogg"), "first");
    // The refused temporary is gone: the folder holds the one file.
    EXPECT_EQ(folder.Names(), std::set<std::string>{"beat.ogg"});
}

TEST_F(FileSystemTest, ReadAllReturnsExactBytesOrAClearError) {
    // The explicit length matters: without it the string would end at the zero byte after the a.
    // The bytes are a, 0, b, 0xFF and three more, so index 3 below is 0xFF.
    const std::string bytes = std::string("a\0b\xFF\xE4\xB8\xAD", 7);
    WritePlain(folder / "data.bin", bytes);
    const FileResult<std::string> text = FileSystem::ReadAll(folder / "data.bin");
    ASSERT_TRUE(text);
    EXPECT_EQ(text.Value(), bytes);
    const FileResult<std::vector<std::uint8_t>> raw = FileSystem::ReadBytes(folder / "data.bin");
    ASSERT_TRUE(raw);
    EXPECT_EQ(raw.Value().size(), 7u);
    EXPECT_EQ(raw.Value()[3], 0xFF);

    const FileResult<std::string> missing = FileSystem::ReadAll(folder / "missing.json");
    ASSERT_FALSE(missing);
    EXPECT_TRUE(missing.Error().IsNotFound());
    EXPECT_NE(missing.Error().Message().find("missing.json"), std::string::npos);

    // Open, read, read (end of file), close: each failure surfaces.
    for (std::uint64_t step = 1; step <= 4; ++step) {
        // Step 3 is the read that would find the end of the file. Its failure must not pass for
        // the end, although all seven bytes would be in hand by then.
        FileSystem::ResetFaults();
        FileSystem::InjectFault(step, EIO);
        const FileResult<std::string> broken = FileSystem::ReadAll(folder / "data.bin");
        ASSERT_FALSE(broken) << "step " << step;
        EXPECT_EQ(broken.Error().errorNumber, EIO);
    }
}

TEST_F(FileSystemTest, ReadAllRefusesSpecialFilesAndFilesOverTheLimit) {
    const std::filesystem::path fifo = folder / "prefs.fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    WritePlain(folder / "eleven.json", "12345678901");
    WritePlain(folder / "ten.json", "1234567890");

    struct Case {
        std::filesystem::path path;
        bool tooLarge;  // else not a regular file
        const char* says;
    };
    const Case cases[] = {
        {fifo, false, "a FIFO, not a regular file"},  // and no writer: it must not block
        {folder.Path(), false, "a folder, not a regular file"},
        {"/dev/zero", false, "a character device"},  // would never end
        {folder / "eleven.json", true, "over the limit of 10 bytes"},
        {"/proc/self/maps", true, "more than 10 bytes"},  // states a size of 0, then grows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.string());
        const FileResult<std::string> read = FileSystem::ReadAll(c.path, 10);
        ASSERT_FALSE(read);
        EXPECT_EQ(read.Error().IsTooLarge(), c.tooLarge);
        EXPECT_EQ(read.Error().IsNotRegular(), !c.tooLarge);
        EXPECT_NE(read.Error().Message().find(c.says), std::string::npos) << read.Error().Message();
        EXPECT_NE(read.Error().Message().find(c.path.string()), std::string::npos);
        EXPECT_FALSE(FileSystem::ReadBytes(c.path, 10));

        // The same answer without reading, for code that opens files by other means.
        if (c.path != "/proc/self/maps") {
            // The check goes by the size the file system states. For /proc/self/maps that is 0,
            // which is under the limit, so only a real read finds it too long and the case is left
            // out here.
            const FileStatus checked = FileSystem::CheckReadableFile(c.path, 10);
            ASSERT_FALSE(checked);
            EXPECT_EQ(checked.Error().IsTooLarge(), c.tooLarge);
            EXPECT_EQ(checked.Error().Message(), read.Error().Message());
        }
    }

    // The limit itself is allowed: ten bytes pass with a limit of 10, eleven were refused above.
    ASSERT_TRUE(FileSystem::ReadAll(folder / "ten.json", 10));
    EXPECT_EQ(FileSystem::ReadAll(folder / "ten.json", 10).Value(), "1234567890");
    EXPECT_TRUE(FileSystem::CheckReadableFile(folder / "ten.json", 10));
    EXPECT_TRUE(FileSystem::CheckReadableFile(folder / "missing", 10).Error().IsNotFound());
}

TEST_F(FileSystemTest, ASaveSucceedsOverLeftoverTemporariesOfAnEarlierRunWithTheSamePid) {
    // Process ids repeat from run to run (in a container the game is always the same one), so
    // an earlier run's leftovers may carry this run's pid and every counter it will use.
    const std::string pid = std::to_string(::getpid());
    // Takes the names that pid and counter alone could give to 4096 saves, so a naming scheme
    // built from just those two would meet existing files from its first try on.
    for (int n = 1; n <= 4096; ++n) {
        WritePlain(folder / (".prefs.json.tmp-" + pid + "-" + std::to_string(n)), "stale");
    }
    const std::size_t leftovers = folder.Names().size();
    for (int save = 0; save < 3; ++save) {
        const FileStatus saved = FileSystem::ReplaceAtomically(folder / "prefs.json", "{}");
        ASSERT_TRUE(saved) << saved.Error().Message();
    }
    EXPECT_EQ(ReadPlain(folder / "prefs.json"), "{}");
    // One name more than before means that the three saves added just prefs.json and left no
    // temporary of their own.
    EXPECT_EQ(folder.Names().size(), leftovers + 1);
}

// Expects aged temporaries to go, whatever became of process 41, and a young one to go only if its
// process is gone. Files without the temporary pattern stay even when an hour old, and so does a
// folder that has the pattern.
TEST_F(FileSystemTest, RemoveStaleTemporariesTakesOnlyLeftoversOfEarlierRuns) {
    auto writeAged = [&](const std::string& name, std::chrono::seconds age) {
        WritePlain(folder / name, "x");
        const auto when = std::filesystem::file_time_type::clock::now() - age;
        std::filesystem::last_write_time(folder / name, when);
    };
    const std::chrono::hours earlier{1};
    writeAged(".prefs.json.tmp-41-0123456789abcdef-2", earlier);  // an earlier run's
    writeAged(".playerData.json.tmp-41-7", earlier);              // an older version's naming
    // Young, of a process that still runs (the one that started this test): perhaps a save in
    // progress of another copy.
    const std::string running = ".prefs.json.tmp-" + std::to_string(::getppid()) + "-fedcba9876543210-1";
    writeAged(running, std::chrono::seconds(0));
    // Young, of a process that is gone: a save that a kill cut short a moment ago.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ASSERT_GT(gone, 0);
    // Until it is reaped the child is a zombie whose pid still exists, and a check for a running
    // process would find it. The wait is what makes the pid gone.
    ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
    const std::string killed = ".playerData.json.tmp-" + std::to_string(gone) + "-00aa00aa00aa00aa-3";
    writeAged(killed, std::chrono::seconds(0));
    writeAged("prefs.json", earlier);                                             // not a temporary
    writeAged("prefs.json.corrupt-20261222T213000Z", earlier);  // kept aside on purpose
    std::filesystem::create_directory(folder / ".cache.tmp-1-a-1");
    std::filesystem::last_write_time(folder / ".cache.tmp-1-a-1",
                                     std::filesystem::file_time_type::clock::now() - earlier);

    // Both lists are sorted before they are compared: the order in which a folder lists its names
    // isn't fixed, and where the killed process's file sorts depends on its pid.
    std::vector<std::filesystem::path> removed = FileSystem::RemoveStaleTemporaries(folder.Path());
    std::sort(removed.begin(), removed.end());
    std::vector<std::filesystem::path> expected{folder / ".playerData.json.tmp-41-7",
                                                folder / ".prefs.json.tmp-41-0123456789abcdef-2",
                                                folder / killed};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(removed, expected);
    EXPECT_EQ(folder.Names(),
              (std::set<std::string>{".cache.tmp-1-a-1", "prefs.json.corrupt-20261222T213000Z",
                                     running, "prefs.json"}));
    EXPECT_TRUE(FileSystem::RemoveStaleTemporaries(folder.Path()).empty());
    EXPECT_TRUE(FileSystem::RemoveStaleTemporaries(folder / "absent").empty());
}

TEST_F(FileSystemTest, AppendAddsToTheEndAndReportsInjectedErrors) {
    const std::filesystem::path log = folder / "events.jsonl";
    ASSERT_TRUE(FileSystem::Append(log, "one\n"));
    ASSERT_TRUE(FileSystem::Append(log, "two\n"));
    EXPECT_EQ(ReadPlain(log), "one\ntwo\n");

    // Counting starts at this call, so the steps of the two appends before it don't matter: 1 is
    // the open, 2 the write.
    FileSystem::InjectFault(2, ENOSPC);  // the write
    const FileStatus appended = FileSystem::Append(log, "three\n");
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.Error().step, FileStep::Write);
    EXPECT_EQ(ReadPlain(log), "one\ntwo\n");
}

TEST_F(FileSystemTest, AppendStreamChecksEveryStep) {
    const std::filesystem::path scratch = folder / "GameAudio.raw";
    WritePlain(scratch, "stale");
    // Truncate drops the five stale bytes. The size check at the end expects 8, the four two-byte
    // samples; with the stale bytes kept it would be 13.
    FileResult<AppendStream> opened = AppendStream::Open(scratch, AppendStream::Mode::Truncate);
    ASSERT_TRUE(opened);
    AppendStream stream = std::move(opened).Value();
    const std::int16_t samples[] = {1, -1, 32767, -32768};
    ASSERT_TRUE(stream.Write(samples, sizeof samples));
    ASSERT_TRUE(stream.Flush());
    EXPECT_EQ(stream.BytesWritten(), sizeof samples);

    FileSystem::InjectFault(1, ENOSPC);
    const FileStatus full = stream.Write("more");
    ASSERT_FALSE(full);
    EXPECT_EQ(full.Error().errorNumber, ENOSPC);
    EXPECT_EQ(stream.BytesWritten(), sizeof samples);

    FileSystem::InjectFault(1, EIO);
    EXPECT_FALSE(stream.Flush());

    // A failed close still ends the stream. Later writes and a second close report failure, and
    // the file keeps the 8 bytes accepted before.
    FileSystem::InjectFault(2, EIO);  // sync passes, close fails
    EXPECT_FALSE(stream.Close());
    EXPECT_FALSE(stream.IsOpen());
    EXPECT_FALSE(stream.Write("late"));
    EXPECT_FALSE(stream.Close());
    EXPECT_EQ(ReadPlain(scratch).size(), sizeof samples);

    FileSystem::ResetFaults();
    FileSystem::InjectFault(1, EROFS);
    const FileResult<AppendStream> refused = AppendStream::Open(scratch);
    ASSERT_FALSE(refused);
    EXPECT_EQ(refused.Error().step, FileStep::Open);
}

TEST_F(FileSystemTest, AppendStreamLeftOpenIsClosedByItsDestructor) {
    const std::filesystem::path scratch = folder / "open.raw";
    {
        // The result owns the stream, so leaving the block destroys it, and the bytes must reach
        // the file without a call to Flush or Close.
        FileResult<AppendStream> opened = AppendStream::Open(scratch);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened.Value().Write("kept"));
    }
    EXPECT_EQ(ReadPlain(scratch), "kept");
    // Set up before the block, because the failure happens in a destructor, which can't return it;
    // a logged error takes the return value's place.
    LogCapture capture;
    {
        FileResult<AppendStream> opened = AppendStream::Open(scratch);
        ASSERT_TRUE(opened);
        FileSystem::InjectFault(1, EIO);  // the destructor's sync
    }
    EXPECT_EQ(capture.Count(LogLevel::Error), 1u);
}

TEST_F(FileSystemTest, MoveAsideKeepsTheFileUnderAFreshName) {
    const std::filesystem::path target = folder / "prefs.json";
    WritePlain(target, "first");
    const FileResult<std::filesystem::path> first = FileSystem::MoveAside(target, "corrupt");
    ASSERT_TRUE(first);
    EXPECT_FALSE(FileSystem::Exists(target));
    EXPECT_EQ(first.Value().parent_path(), folder.Path());
    EXPECT_EQ(first.Value().filename().string().rfind("prefs.json.corrupt-", 0), 0u);
    EXPECT_EQ(ReadPlain(first.Value()), "first");

    // A second move within the same second must not overwrite the first.
    WritePlain(target, "second");
    const FileResult<std::filesystem::path> second = FileSystem::MoveAside(target, "corrupt");
    ASSERT_TRUE(second);
    EXPECT_NE(second.Value(), first.Value());
    EXPECT_EQ(ReadPlain(first.Value()), "first");
    EXPECT_EQ(ReadPlain(second.Value()), "second");

    EXPECT_FALSE(FileSystem::MoveAside(folder / "absent", "corrupt"));

    // A failed rename leaves the file; a failed folder sync after it still reports the move.
    WritePlain(target, "third");
    FileSystem::InjectFault(1, EIO);
    EXPECT_FALSE(FileSystem::MoveAside(target, "corrupt"));
    EXPECT_EQ(ReadPlain(target), "third");
    LogCapture capture;
    FileSystem::InjectFault(3, EIO);  // rename, then the folder's open and sync
    const FileResult<std::filesystem::path> third = FileSystem::MoveAside(target, "corrupt");
    // Once the rename is done the caller needs the new path to find the file, so the failed folder
    // sync becomes a warning and not an error.
    ASSERT_TRUE(third);
    EXPECT_EQ(ReadPlain(third.Value()), "third");
    EXPECT_FALSE(FileSystem::Exists(target));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

TEST_F(FileSystemTest, RemoveAndRename) {
    EXPECT_TRUE(FileSystem::Remove(folder / "never-there"));
    WritePlain(folder / "a", "A");
    WritePlain(folder / "b", "B");
    // Renaming onto an existing name replaces that file, as POSIX rename does, so b ends with the
    // contents of a.
    ASSERT_TRUE(FileSystem::Rename(folder / "a", folder / "b"));
    EXPECT_EQ(folder.Names(), std::set<std::string>{"b"});
    EXPECT_EQ(ReadPlain(folder / "b"), "A");
    FileSystem::InjectFault(1, EIO);
    EXPECT_FALSE(FileSystem::Remove(folder / "b"));
    EXPECT_TRUE(FileSystem::Exists(folder / "b"));
    ASSERT_TRUE(FileSystem::Remove(folder / "b"));
    EXPECT_FALSE(FileSystem::Exists(folder / "b"));
}

TEST_F(FileSystemTest, CreateFoldersAcceptsExistingAndRejectsAFileInTheWay) {
    ASSERT_TRUE(FileSystem::CreateFolders(folder / "x" / "y"));
    ASSERT_TRUE(FileSystem::CreateFolders(folder / "x" / "y"));
    WritePlain(folder / "file", "");
    EXPECT_FALSE(FileSystem::CreateFolders(folder / "file"));
    EXPECT_FALSE(FileSystem::CreateFolders(folder / "file" / "sub"));
}

TEST_F(FileSystemTest, AnInjectedFaultHitsExactlyOneStepAcrossThreads) {
    // The four threads do 100 appends of at least two steps each, so step 50 is certainly reached,
    // whichever thread gets there. A single failure shows that the count is shared; a count per
    // thread could give four.
    FileSystem::InjectFault(50, EIO);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // t is copied because the loop changes it while the threads run. The captures by reference
        // hold because the joins come before the locals end.
        threads.emplace_back([&, t] {
            const std::filesystem::path file = folder / ("t" + std::to_string(t));
            for (int i = 0; i < 25; ++i) {
                if (!FileSystem::Append(file, "x")) {
                    ++failures;
                }
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(failures.load(), 1);
}

TEST_F(FileSystemTest, AFaultAimedAtOneFilesStepHitsItOnceAndNothingElse) {
    const std::filesystem::path aimed = folder / "beat.wav_3";
    const std::filesystem::path other = folder / "prefs.json";
    // Aims by kind of step and file name, not by number. The save of prefs.json does its own
    // rename first and must not use the fault up.
    FileSystem::InjectFaultOn(FileStep::Rename, "beat.wav_3", ENOSPC);

    ASSERT_TRUE(FileSystem::ReplaceAtomically(other, "prefs"));
    FileStatus failed = FileSystem::ReplaceAtomically(aimed, "wav");
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.Error().step, FileStep::Rename);
    EXPECT_EQ(failed.Error().errorNumber, ENOSPC);
    EXPECT_FALSE(std::filesystem::exists(aimed));
    EXPECT_EQ(ReadPlain(other), "prefs");

    // Used up: the next save of the same file works.
    ASSERT_TRUE(FileSystem::ReplaceAtomically(aimed, "wav"));
    EXPECT_EQ(ReadPlain(aimed), "wav");
}

}  // namespace
}  // namespace engine
