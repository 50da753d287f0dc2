#pragma once

#include <filesystem>

#include "engine/platform/FileError.h"

namespace engine {

// Keeps a second running copy of the game off a data folder that one copy uses, so that two
// copies never pick the same beat id or write the same scratch file. An exclusive flock on
// "kivobeats.lock" in the folder: the kernel drops it when the holder ends, even by a crash, so
// a lock is never left stale. The lock file itself stays and holds the holder's process id.
// Main thread; hold one lock per folder per process (a second Acquire in the same process on
// the same folder fails like another copy's would).
class DataFolderLock {
  public:
    static constexpr const char* FileName = "kivobeats.lock";

    // Locks `folder` (created if needed). A folder that another process holds fails at once,
    // with IsInUse() and that process's id in the message.
    [[nodiscard]] static FileResult<DataFolderLock> Acquire(const std::filesystem::path& folder);

    DataFolderLock(DataFolderLock&& other) noexcept;
    DataFolderLock& operator=(DataFolderLock&& other) noexcept;
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;
    // Releases the lock.
    ~DataFolderLock();

    [[nodiscard]] const std::filesystem::path& Folder() const { return _folder; }

  private:
    DataFolderLock(int fd, std::filesystem::path folder);

    int _fd = -1;
    std::filesystem::path _folder;
};

}  // namespace engine
