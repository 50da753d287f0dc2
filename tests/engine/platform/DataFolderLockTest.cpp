/*
 * Checks that one holder at a time can lock a data folder, and that a refusal says why. Acquire
 * gives back either the lock or an error, and the lock lasts as long as the object that owns it. A
 * child process shows that the lock also ends with its process, whether that exits or is killed.
 * An injected fault shows that other failures are not taken for a folder in use.
 */
#include "engine/platform/DataFolderLock.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "tests/engine/platform/PlatformFileTest.h"

namespace engine {
namespace {

class DataFolderLockTest : public PlatformFileTest {};

TEST_F(DataFolderLockTest, ASecondLockOnTheFolderFailsClearlyUntilTheFirstIsReleased) {
    const std::filesystem::path data = folder / "data";  // created by the lock
    {
        FileResult<DataFolderLock> first = DataFolderLock::Acquire(data);
        ASSERT_TRUE(first) << first.Error().Message();
        // Asked for by the same process, so the lock has to hold within a process as well as
        // between two. That is also why the message names this process's own id.
        const FileResult<DataFolderLock> second = DataFolderLock::Acquire(data);
        ASSERT_FALSE(second);
        EXPECT_TRUE(second.Error().IsInUse());
        const std::string message = second.Error().Message();
        EXPECT_NE(message.find("another running copy"), std::string::npos) << message;
        EXPECT_NE(message.find("process " + std::to_string(::getpid())), std::string::npos)
            << message;
        EXPECT_NE(message.find(data.string()), std::string::npos) << message;

        // Moving the lock keeps it held.
        DataFolderLock moved = std::move(first).Value();
        EXPECT_FALSE(DataFolderLock::Acquire(data));
        EXPECT_EQ(moved.Folder(), data);
    }
    // Leaving the block destroyed `moved`, the lock's last owner, so the folder is free again.
    EXPECT_TRUE(DataFolderLock::Acquire(data));
    // The lock file stays behind after release, so its presence alone does not mean the folder is
    // in use.
    EXPECT_TRUE(FileSystem::Exists(data / DataFolderLock::FileName));
}

TEST_F(DataFolderLockTest, TheLockGoesWithItsProcessHoweverItEnds) {
    enum class End { Exits, Killed };
    for (const End end : {End::Exits, End::Killed}) {
        SCOPED_TRACE(end == End::Exits ? "exits" : "killed");
        // `locked` carries the child's answer to the parent, and `release` carries the parent's
        // word to end back to the child.
        int locked[2];
        int release[2];
        ASSERT_EQ(::pipe(locked), 0);
        ASSERT_EQ(::pipe(release), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // Holds the lock until told to end; never releases it by hand.
            FileResult<DataFolderLock> lock = DataFolderLock::Acquire(folder.Path());
            const char state = lock ? 'y' : 'n';
            (void)!::write(locked[1], &state, 1);
            // The read blocks until the parent writes a byte; in the killed case none comes and
            // the child dies waiting. _exit skips destructors, so the lock is not let go by its
            // own object either way.
            char go = 0;
            (void)!::read(release[0], &go, 1);
            ::_exit(0);
        }
        ::close(locked[1]);
        ::close(release[0]);
        char state = 0;
        // Waiting for this byte makes sure the child has tried for the lock before the parent
        // does.
        ASSERT_EQ(::read(locked[0], &state, 1), 1);
        ASSERT_EQ(state, 'y');

        const FileResult<DataFolderLock> busy = DataFolderLock::Acquire(folder.Path());
        ASSERT_FALSE(busy);
        EXPECT_TRUE(busy.Error().IsInUse());
        EXPECT_NE(busy.Error().Message().find("process " + std::to_string(child)),
                  std::string::npos)
            << busy.Error().Message();

        if (end == End::Killed) {
            ::kill(child, SIGKILL);
        } else {
            (void)!::write(release[1], "x", 1);
        }
        int status = 0;
        // The child must have ended before the next Acquire, or its lock could still be held.
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ::close(locked[0]);
        ::close(release[1]);

        const FileResult<DataFolderLock> after = DataFolderLock::Acquire(folder.Path());
        EXPECT_TRUE(after) << after.Error().Message();
    }
}

TEST_F(DataFolderLockTest, AFolderThatCannotBeLockedReportsWhy) {
    FileSystem::InjectFault(2, EROFS);  // the folder exists; the lock file's open
    const FileResult<DataFolderLock> refused = DataFolderLock::Acquire(folder.Path());
    ASSERT_FALSE(refused);
    // Being unable to lock is kept apart from being locked by someone else, and the system's error
    // number is passed through.
    EXPECT_FALSE(refused.Error().IsInUse());
    EXPECT_EQ(refused.Error().errorNumber, EROFS);
}

}  // namespace
}  // namespace engine
