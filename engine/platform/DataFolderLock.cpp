/*
 * Takes and gives up the exclusive flock that marks a data folder as in use. Acquire works in a
 * fixed order: create the folder, open the lock file, try the lock without waiting, then write
 * this process's id. The open descriptor passes into the returned object and moves with it, so the
 * lock lasts as long as its owner. When the lock is held elsewhere, the id found in the file goes
 * into the error text.
 */
#include "engine/platform/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <utility>

#include "engine/platform/FileSteps.h"
#include "engine/platform/FileSystem.h"

namespace engine {

namespace fs = file_steps;

namespace {

// The id the holder wrote into the lock file, for the message; empty when unreadable.
std::string HolderPid(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) {
        return {};
    }
    std::string pid(text, static_cast<std::size_t>(got));
    while (!pid.empty() && (pid.back() == '\n' || pid.back() == ' ')) {
        pid.pop_back();
    }
    // "4242\n" gives "4242"; text with anything but digits left in it gives an empty string, and
    // the message then names no process.
    return pid.find_first_not_of("0123456789") == std::string::npos ? pid : std::string();
}

}  // namespace

FileResult<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder) {
    if (FileStatus created = FileSystem::CreateFolders(folder); !created) {
        return Fail(created.Error());
    }
    const std::filesystem::path file = folder / FileName;
    // Opened without O_TRUNC: the lock is not held yet, and emptying the file here would erase the
    // running holder's id.
    FileResult<int> fd = fs::Open(file, O_RDWR | O_CREAT);
    if (!fd) {
        return Fail(fd.Error());
    }
    if (const int injected = fs::Count(FileStep::Lock, file)) {
        fs::CloseQuietly(fd.Value());
        return Fail(fs::Error(FileStep::Lock, injected, folder, true));
    }
    int locked = 0;
    do {
        locked = ::flock(fd.Value(), LOCK_EX | LOCK_NB);
    } while (locked != 0 && errno == EINTR);
    if (locked != 0) {
        // Saved first, because the calls below may change errno.
        const int error = errno;
        FileError failure = fs::Error(FileStep::Lock, error, folder, false);
        if (error == EWOULDBLOCK) {
            const std::string pid = HolderPid(fd.Value());
            failure.refusal = FileRefusal::InUse;
            failure.detail = "another running copy of Kivo Beats" +
                             (pid.empty() ? std::string() : " (process " + pid + ")") +
                             " is using this data folder";
        }
        fs::CloseQuietly(fd.Value());
        return Fail(std::move(failure));
    }
    // Only for the message a second copy prints; a failure here does not weaken the lock.
    const std::string pid = std::to_string(::getpid()) + "\n";
    // Emptied before writing, or a shorter id would leave old digits behind: "99\n" over "12345\n"
    // would read "99\n45\n".
    if (::ftruncate(fd.Value(), 0) == 0) {
        (void)!::pwrite(fd.Value(), pid.data(), pid.size(), 0);
    }
    return DataFolderLock(fd.Value(), folder);
}

DataFolderLock::DataFolderLock(int fd, std::filesystem::path folder)
    : _fd(fd), _folder(std::move(folder)) {}

DataFolderLock::DataFolderLock(DataFolderLock&& other) noexcept
    : _fd(std::exchange(other._fd, -1)), _folder(std::move(other._folder)) {}

DataFolderLock& DataFolderLock::operator=(DataFolderLock&& other) noexcept {
    if (this != &other) {
        fs::CloseQuietly(_fd);
        // The source is left with -1, so its destructor cannot close the descriptor that now
        // belongs here.
        _fd = std::exchange(other._fd, -1);
        _folder = std::move(other._folder);
    }
    return *this;
}

DataFolderLock::~DataFolderLock() {
    // Closing the only descriptor of the open file releases the flock.
    fs::CloseQuietly(_fd);
}

}  // namespace engine
