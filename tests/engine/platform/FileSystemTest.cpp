#include "engine/platform/FileSystem.h"

#include <gtest/gtest.h>

#include <cerrno>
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
    FileSystem::ResetFaults();
    ASSERT_TRUE(FileSystem::ReplaceAtomically(target, newBytes));
    const std::uint64_t steps = FileSystem::StepCount();
    // Open, write, sync, close, rename, then open, sync and close of the folder.
    ASSERT_GE(steps, 8u);
    const std::uint64_t firstFolderStep = steps - 2;  // the folder's open, sync and close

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
            ASSERT_FALSE(saved);
            EXPECT_EQ(saved.Error().errorNumber, c.error);
            EXPECT_TRUE(saved.Error().injected);
            EXPECT_FALSE(saved.Error().Message().empty());
            // Before the rename nothing changes; after it only the folder sync is missing.
            EXPECT_EQ(ReadPlain(target), step < firstFolderStep ? oldBytes : newBytes);
            EXPECT_EQ(folder.Names(), std::set<std::string>{"prefs.json"});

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

    const FileStatus saved = FileSystem::ReplaceAtomically(folder / "absent" / "x.txt", "hi");
    ASSERT_FALSE(saved);
    EXPECT_TRUE(saved.Error().IsNotFound());
    EXPECT_FALSE(saved.Error().injected);
}

TEST_F(FileSystemTest, ReadAllReturnsExactBytesOrAClearError) {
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
        FileSystem::ResetFaults();
        FileSystem::InjectFault(step, EIO);
        const FileResult<std::string> broken = FileSystem::ReadAll(folder / "data.bin");
        ASSERT_FALSE(broken) << "step " << step;
        EXPECT_EQ(broken.Error().errorNumber, EIO);
    }
}

TEST_F(FileSystemTest, AppendAddsToTheEndAndReportsInjectedErrors) {
    const std::filesystem::path log = folder / "events.jsonl";
    ASSERT_TRUE(FileSystem::Append(log, "one\n"));
    ASSERT_TRUE(FileSystem::Append(log, "two\n"));
    EXPECT_EQ(ReadPlain(log), "one\ntwo\n");

    FileSystem::InjectFault(2, ENOSPC);  // the write
    const FileStatus appended = FileSystem::Append(log, "three\n");
    ASSERT_FALSE(appended);
    EXPECT_EQ(appended.Error().step, FileStep::Write);
    EXPECT_EQ(ReadPlain(log), "one\ntwo\n");
}

TEST_F(FileSystemTest, AppendStreamChecksEveryStep) {
    const std::filesystem::path scratch = folder / "GameAudio.raw";
    WritePlain(scratch, "stale");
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
        FileResult<AppendStream> opened = AppendStream::Open(scratch);
        ASSERT_TRUE(opened);
        ASSERT_TRUE(opened.Value().Write("kept"));
    }
    EXPECT_EQ(ReadPlain(scratch), "kept");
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
    ASSERT_TRUE(third);
    EXPECT_EQ(ReadPlain(third.Value()), "third");
    EXPECT_FALSE(FileSystem::Exists(target));
    EXPECT_EQ(capture.Count(LogLevel::Warning), 1u);
}

TEST_F(FileSystemTest, RemoveAndRename) {
    EXPECT_TRUE(FileSystem::Remove(folder / "never-there"));
    WritePlain(folder / "a", "A");
    WritePlain(folder / "b", "B");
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
    FileSystem::InjectFault(50, EIO);
    std::atomic<int> failures{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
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

}  // namespace
}  // namespace engine
