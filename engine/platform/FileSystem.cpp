/*
 * Carries out whole-file operations as a chain of small steps that can be made to fail. The
 * file_steps functions ask Count before a step touches the disk, so an injected fault or a
 * simulated power cut comes back as an ordinary FileError, and they tell PowerLoss what really
 * changed. The FileSystem methods string these steps together; a save writes, syncs and closes a
 * temporary, then renames it and syncs the folder, in that order. Fault list and run tag are
 * process-wide, each behind its own mutex. Cleanup after a failure uses the quiet functions, which
 * leave the step count alone.
 */
#include "engine/platform/FileSystem.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSteps.h"
#include "engine/platform/PowerLoss.h"

namespace engine {

namespace {

// Shared by all threads; hold `mutex` for every access to the members below.
struct FaultState {
    std::mutex mutex;
    // Count increments before it compares, so the first step after a reset has number 1.
    std::uint64_t steps = 0;
    struct Fault {
        // An absolute step number: with 5 steps done, a fault asked for the 2nd step from now is
        // stored as 7.
        std::uint64_t step;
        int errorNumber;
        bool sticky;
    };
    // Entries stay after they fire. One that is not sticky cannot match again, since the counter
    // only grows until ResetFaults clears both together.
    std::vector<Fault> faults;
    // Faults aimed at one kind of step on one file, each used once.
    struct AimedFault {
        FileStep step;
        std::string fileName;
        int errorNumber;
    };
    std::vector<AimedFault> aimed;
};

// Built on first use, so a step made during another file's static initialisation already finds it
// ready.
FaultState& Faults() {
    static FaultState state;
    return state;
}

// A bare name like "prefs.json" has an empty parent, and opening an empty path fails, so the
// current folder is named explicitly.
std::filesystem::path FolderOf(const std::filesystem::path& path) {
    std::filesystem::path folder = path.parent_path();
    return folder.empty() ? std::filesystem::path(".") : folder;
}

// Fixed width, such as "20260102T030405Z", so names that end in it sort by time. gmtime_r fills
// our own struct, which keeps threads from sharing a buffer.
std::string UtcStamp() {
    const std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
    return text;
}

// One random word fills the high half and another is mixed into the low half; the clock is mixed
// in as well, in case the random device repeats itself. The result is 16 hex digits without a
// hyphen, because hyphens separate the parts of a temporary's name.
std::string NewRunTag() {
    std::random_device device;
    const std::uint64_t mixed =
        (static_cast<std::uint64_t>(device()) << 32) ^ device() ^
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(mixed));
    return std::string(text);
}

struct RunTagState {
    std::mutex mutex;
    std::string tag = NewRunTag();
};

RunTagState& RunTags() {
    static RunTagState state;
    return state;
}

// A random part of this run's temporary names: the pid alone repeats from run to run (always
// the same one in a container), so a leftover of an earlier run could block a save.
std::string RunTag() {
    // Returns a copy made under the lock, as BeginNewRun may replace the string meanwhile.
    RunTagState& state = RunTags();
    std::lock_guard lock(state.mutex);
    return state.tag;
}

// The wall clock, not the steady one, because the result is compared with file modification times.
timespec Now() {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// When this run started (close enough: when the program was loaded), less a margin: file times
// come from a coarser clock, so a file made just after the start may look a little older.
// Temporaries older than this cannot belong to a save of this run.
const timespec RunStart = [] {
    timespec start = Now();
    start.tv_sec -= 2;
    return start;
}();

// Strictly earlier: equal times give false, so a file stamped exactly at RunStart counts as young.
bool IsBefore(const timespec& a, const timespec& b) {
    return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

constexpr std::string_view TemporaryMark = ".tmp-";

// The pid in a temporary's name ".<name>.tmp-<pid>-<run>-<n>".
std::optional<pid_t> TemporaryOwner(const std::string& name) {
    // Takes the last mark, as the target's own name may contain one: ".a.tmp-b.tmp-41-<run>-1"
    // gives 41.
    const std::size_t mark = name.rfind(TemporaryMark);
    if (mark == std::string::npos) {
        return std::nullopt;
    }
    const std::size_t first = mark + TemporaryMark.size();
    const std::size_t dash = name.find('-', first);
    // Nine digits at most, so the value stays below 1,000,000,000 and cannot overflow a 32-bit
    // pid.
    if (dash == std::string::npos || dash == first || dash - first > 9) {
        return std::nullopt;
    }
    pid_t pid = 0;
    for (std::size_t i = first; i < dash; ++i) {
        if (name[i] < '0' || name[i] > '9') {
            return std::nullopt;
        }
        pid = pid * 10 + (name[i] - '0');
    }
    // Zero is refused because kill would take it as the caller's whole process group.
    return pid > 0 ? std::optional<pid_t>(pid) : std::nullopt;
}

// Signal 0 delivers nothing and only checks that the process exists. A pid since reused by another
// program also counts as running, which errs towards keeping a file.
bool ProcessIsRunning(pid_t pid) {
    // EPERM: it runs, under another user.
    return ::kill(pid, 0) == 0 || errno == EPERM;
}

std::string DescribeSize(std::uint64_t bytes) {
    std::string text = std::to_string(bytes) + " bytes";
    // Only exact multiples get the MiB figure, so the division drops nothing; the first test keeps
    // zero from reading "0 MiB".
    if (bytes >= FileLimits::MiB && bytes % FileLimits::MiB == 0) {
        text += " (" + std::to_string(bytes / FileLimits::MiB) + " MiB)";
    }
    return text;
}

// With `sizeIsLowerBound` the true size is unknown and `size` is only what the file is known to
// exceed.
FileError TooLarge(const std::filesystem::path& path, std::uint64_t size, std::uint64_t maxBytes,
                   bool sizeIsLowerBound) {
    FileError error{FileStep::Read, EFBIG, path, false};
    error.refusal = FileRefusal::TooLarge;
    error.detail = std::string("the file is ") + (sizeIsLowerBound ? "more than " : "") +
                   std::to_string(size) + " bytes, over the limit of " + DescribeSize(maxBytes) +
                   " for this kind of file";
    return error;
}

// A folder, FIFO, device or socket: reading it could block forever or never end.
std::optional<FileError> RefuseIfNotRegular(const struct stat& info,
                                            const std::filesystem::path& path) {
    if (S_ISREG(info.st_mode)) {
        return std::nullopt;
    }
    const char* what = S_ISDIR(info.st_mode)    ? "a folder"
                       : S_ISFIFO(info.st_mode) ? "a FIFO"
                       : S_ISCHR(info.st_mode)  ? "a character device"
                       : S_ISBLK(info.st_mode)  ? "a block device"
                       : S_ISSOCK(info.st_mode) ? "a socket"
                                                : "a special file";
    // No system call failed here, so an error number is chosen to fit; `refusal` is what tells
    // this case from a real open error.
    FileError error{FileStep::Open, S_ISDIR(info.st_mode) ? EISDIR : EINVAL, path, false};
    error.refusal = FileRefusal::NotRegular;
    error.detail = std::string(what) + ", not a regular file";
    return error;
}

}  // namespace

namespace file_steps {

// Returns 0 to go ahead or the error number the step must fail with, so an injected error number
// has to be non-zero. The step is counted first, which means failed steps use up a number too. A
// power cut is tested before the faults, so no aimed fault is spent while the power is out.
int Count(FileStep step, const std::filesystem::path& path) {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    const std::uint64_t number = ++state.steps;
    // The mutex is held and not recursive, so this call must not lead back into Count.
    if (PowerLoss::IsOut(path)) {
        return EIO;
    }
    for (const FaultState::Fault& fault : state.faults) {
        // A fault stored as 7 hits step 7 alone; a sticky one hits 7, 8, 9 and so on.
        if (number == fault.step || (fault.sticky && number > fault.step)) {
            return fault.errorNumber;
        }
    }
    if (!state.aimed.empty()) {
        // A temporary carries its target's name inside its own (".name.tmp-..."), so a save's
        // write and sync steps are found by the file it replaces.
        const std::string name = path.filename().string();
        // The oldest match wins and is removed at once, so two equal entries fail two matching
        // steps, one each.
        for (auto it = state.aimed.begin(); it != state.aimed.end(); ++it) {
            if (it->step == step && name.find(it->fileName) != std::string::npos) {
                // Copied out first, because erase destroys the entry.
                const int error = it->errorNumber;
                state.aimed.erase(it);
                return error;
            }
        }
    }
    return 0;
}

FileError Error(FileStep step, int errorNumber, const std::filesystem::path& path, bool injected) {
    return FileError{step, errorNumber, path, injected};
}

// Retries when a signal interrupts the open; each attempt counts as a step of its own.
FileResult<int> Open(const std::filesystem::path& path, int flags, int mode) {
    for (;;) {
        if (const int injected = Count(FileStep::Open, path)) {
            return Fail(Error(FileStep::Open, injected, path, true));
        }
        // The note must be taken before the open, which may create or truncate the file, and is
        // confirmed through Opened only if the open worked. Opens for reading change nothing and
        // need none.
        const std::optional<PowerLoss::OpenNote> note =
            (flags & (O_WRONLY | O_RDWR)) != 0 ? PowerLoss::BeforeOpenForWrite(path)
                                               : std::nullopt;
        // Close-on-exec keeps the descriptor from leaking into programs this process starts.
        const int fd = ::open(path.c_str(), flags | O_CLOEXEC, mode);
        if (fd >= 0) {
            if (note) {
                PowerLoss::Opened(*note);
            }
            return fd;
        }
        if (errno != EINTR) {
            return Fail(Error(FileStep::Open, errno, path, false));
        }
    }
}

// The system may take fewer bytes than offered, so the loop goes on from where it stopped: if 4 of
// 10 bytes were taken, the next call offers the last 6. Each call is one step, and after a failure
// the bytes already written stay in the file.
FileStatus WriteAll(int fd, std::string_view bytes, const std::filesystem::path& path) {
    std::size_t done = 0;
    // An empty write still counts one step, so every save has the same shape.
    do {
        if (const int injected = Count(FileStep::Write, path)) {
            return Fail(Error(FileStep::Write, injected, path, true));
        }
        const ssize_t written = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (written < 0) {
            if (errno == EINTR) {
                // In a do-while this jumps to the condition: a write with bytes left is repeated
                // from the same offset, while an empty one ends here.
                continue;
            }
            return Fail(Error(FileStep::Write, errno, path, false));
        }
        done += static_cast<std::size_t>(written);
    } while (done < bytes.size());
    return {};
}

FileStatus Sync(int fd, const std::filesystem::path& path, bool dataOnly) {
    if (const int injected = Count(FileStep::Sync, path)) {
        return Fail(Error(FileStep::Sync, injected, path, true));
    }
    // The cut comes before the real sync, so the data is not reported as synced.
    if (PowerLoss::StrikesAt(path)) {
        return Fail(Error(FileStep::Sync, EIO, path, true));
    }
    // fdatasync leaves out metadata that is not needed to read the data back, such as the
    // modification time.
    if ((dataOnly ? ::fdatasync(fd) : ::fsync(fd)) != 0) {
        return Fail(Error(FileStep::Sync, errno, path, false));
    }
    PowerLoss::Synced(path);
    return {};
}

// The descriptor is gone afterwards whatever the result, even for an injected failure, which would
// otherwise leak it. Callers must not close it again.
FileStatus Close(int fd, const std::filesystem::path& path) {
    if (const int injected = Count(FileStep::Close, path)) {
        ::close(fd);
        return Fail(Error(FileStep::Close, injected, path, true));
    }
    // No retry on EINTR: the descriptor is already released and may belong to someone else.
    if (::close(fd) != 0 && errno != EINTR) {
        return Fail(Error(FileStep::Close, errno, path, false));
    }
    return {};
}

// Faults and errors name the target `to`, not the temporary, so a fault aimed at a save's file
// also finds its rename.
FileStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int injected = Count(FileStep::Rename, to)) {
        return Fail(Error(FileStep::Rename, injected, to, true));
    }
    if (PowerLoss::StrikesAt(to)) {
        return Fail(Error(FileStep::Rename, EIO, to, true));
    }
    // After the rename the old file can no longer be reached by this name, so its state has to be
    // noted now.
    const std::optional<PowerLoss::OpenNote> replaced = PowerLoss::BeforeReplace(to);
    if (::rename(from.c_str(), to.c_str()) != 0) {
        return Fail(Error(FileStep::Rename, errno, to, false));
    }
    PowerLoss::Renamed(from, replaced);
    return {};
}

FileStatus RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (const int injected = Count(FileStep::Rename, to)) {
        return Fail(Error(FileStep::Rename, injected, to, true));
    }
    if (PowerLoss::StrikesAt(to)) {
        return Fail(Error(FileStep::Rename, EIO, to, true));
    }
    const std::optional<PowerLoss::OpenNote> replaced = PowerLoss::BeforeReplace(to);
    // The kernel checks and renames in one action, so no other process can slip a file in between;
    // a taken name gives EEXIST.
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) != 0) {
        return Fail(Error(FileStep::Rename, errno, to, false));
    }
    PowerLoss::Renamed(from, replaced);
    return {};
}

// A rename or removal is a change to the folder, and syncing the file alone does not make it last.
// Takes three counted steps when all goes well: open, sync, close.
FileStatus SyncFolder(const std::filesystem::path& folder) {
    FileResult<int> fd = Open(folder, O_RDONLY | O_DIRECTORY);
    if (!fd) {
        return Fail(fd.Error());
    }
    // The lambda gathers the failure exits, so the descriptor is closed in one place below.
    FileStatus synced = [&]() -> FileStatus {
        if (const int injected = Count(FileStep::SyncFolder, folder)) {
            return Fail(Error(FileStep::SyncFolder, injected, folder, true));
        }
        if (PowerLoss::StrikesAt(folder)) {
            return Fail(Error(FileStep::SyncFolder, EIO, folder, true));
        }
        if (::fsync(fd.Value()) != 0) {
            return Fail(Error(FileStep::SyncFolder, errno, folder, false));
        }
        PowerLoss::FolderSynced(folder);
        return {};
    }();
    if (!synced) {
        // The sync error is the one to report, so this close is neither checked nor counted.
        CloseQuietly(fd.Value());
        return synced;
    }
    return Close(fd.Value(), folder);
}

void CloseQuietly(int fd) {
    if (fd >= 0) {
        ::close(fd);
    }
}

// For cleanup when the caller already has an error to return: a failure here is only logged, and a
// file already gone is not even that.
void RemoveQuietly(const std::filesystem::path& path) {
    if (PowerLoss::IsOut(path)) {
        return;  // a machine that is off cleans nothing up
    }
    const std::optional<PowerLoss::OpenNote> removed = PowerLoss::BeforeReplace(path);
    if (::unlink(path.c_str()) != 0) {
        if (errno != ENOENT) {
            Debug::LogWarning("Could not remove the temporary file " + path.string() + ": " +
                              std::strerror(errno));
        }
        return;
    }
    PowerLoss::Removed(removed);
}

// Acts like a restart within one process. Temporaries with the old tag stop counting as ours, and
// since they carry this very pid, RemoveStaleTemporaries deletes even fresh ones.
void BeginNewRun() {
    RunTagState& state = RunTags();
    std::lock_guard lock(state.mutex);
    state.tag = NewRunTag();
}

}  // namespace file_steps

namespace fs = file_steps;

FileResult<std::string> FileSystem::ReadAll(const std::filesystem::path& path,
                                            std::uint64_t maxBytes) {
    // Non-blocking, so opening a FIFO returns at once and the type check below refuses it.
    FileResult<int> fd = fs::Open(path, O_RDONLY | O_NONBLOCK);
    if (!fd) {
        return Fail(fd.Error());
    }
    // Every failure between the open and the final Close leaves through here, so the descriptor is
    // released exactly once.
    auto refuse = [&](FileError error) -> FileResult<std::string> {
        fs::CloseQuietly(fd.Value());
        return Fail(std::move(error));
    };
    struct stat info {};
    // Asks the open descriptor, not the path, so the checks hold for the file being read even if
    // the path is replaced meanwhile.
    if (::fstat(fd.Value(), &info) != 0) {
        return refuse(fs::Error(FileStep::Read, errno, path, false));
    }
    if (std::optional<FileError> special = RefuseIfNotRegular(info, path)) {
        return refuse(*special);
    }
    const auto statedSize = static_cast<std::uint64_t>(info.st_size);
    // Refuses before any memory is reserved. The limit is inclusive: a file of exactly `maxBytes`
    // passes.
    if (statedSize > maxBytes) {
        return refuse(TooLarge(path, statedSize, maxBytes, false));
    }
    std::string bytes;
    // Only saves reallocations; the loop reads until end of file, whatever size was stated.
    bytes.reserve(static_cast<std::size_t>(statedSize));
    char buffer[64 * 1024];
    for (;;) {
        // The read that finds the end counts as well: a 100 KiB file normally takes three reads
        // (64 KiB, 36 KiB, 0).
        if (const int injected = fs::Count(FileStep::Read, path)) {
            return refuse(fs::Error(FileStep::Read, injected, path, true));
        }
        const ssize_t got = ::read(fd.Value(), buffer, sizeof buffer);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return refuse(fs::Error(FileStep::Read, errno, path, false));
        }
        if (got == 0) {
            break;
        }
        // At most one buffer beyond the limit is held before the check below stops the read.
        bytes.append(buffer, static_cast<std::size_t>(got));
        // The file may grow while it is read (or state no size at all).
        if (bytes.size() > maxBytes) {
            return refuse(TooLarge(path, maxBytes, maxBytes, true));
        }
    }
    if (FileStatus closed = fs::Close(fd.Value(), path); !closed) {
        return Fail(closed.Error());
    }
    return bytes;
}

FileResult<std::vector<std::uint8_t>> FileSystem::ReadBytes(const std::filesystem::path& path,
                                                            std::uint64_t maxBytes) {
    FileResult<std::string> text = ReadAll(path, maxBytes);
    if (!text) {
        return Fail(text.Error());
    }
    // Copies byte by byte, so text and vector exist together and peak memory is about twice the
    // file size.
    const std::string& bytes = text.Value();
    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
}

FileStatus FileSystem::CheckReadableFile(const std::filesystem::path& path,
                                         std::uint64_t maxBytes) {
    // stat, not open: it never blocks on a FIFO and leaves no descriptor behind.
    struct stat info {};
    // Follows symbolic links, as the open in ReadAll does. A failure is reported as an Open step
    // so that callers see the same kind of error from both.
    if (::stat(path.c_str(), &info) != 0) {
        return Fail(fs::Error(FileStep::Open, errno, path, false));
    }
    if (std::optional<FileError> special = RefuseIfNotRegular(info, path)) {
        return Fail(*special);
    }
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        return Fail(TooLarge(path, static_cast<std::uint64_t>(info.st_size), maxBytes, false));
    }
    return {};
}

namespace {

// The temporary-then-rename save of ReplaceAtomically and CreateAtomically.
FileStatus WriteThenRename(const std::filesystem::path& path, std::string_view bytes,
                           bool replace) {
    // Shared by replacing and creating saves on all threads, which keeps their numbers apart.
    static std::atomic<std::uint64_t> counter{0};
    // Hidden and unique per run and call, so two saves never share a temporary; created
    // exclusively, and a name that is taken all the same (a leftover nobody removed) is skipped.
    const std::string prefix = "." + path.filename().string() + std::string(TemporaryMark) +
                               std::to_string(::getpid()) + "-" + RunTag() + "-";
    std::filesystem::path temporary;
    // A placeholder; the loop runs at least once and overwrites it.
    FileResult<int> fd = Fail(FileError{});
    for (int attempt = 0; attempt < 16; ++attempt) {
        // The same folder as the target, because a rename cannot cross file systems.
        temporary = FolderOf(path) / (prefix + std::to_string(++counter));
        fd = fs::Open(temporary, O_WRONLY | O_CREAT | O_EXCL);
        // Only a real EEXIST tries the next number. An injected one ends the loop, so a test sees
        // the failure it asked for; after 16 taken names the last EEXIST is returned.
        if (fd || fd.Error().injected || fd.Error().errorNumber != EEXIST) {
            break;
        }
    }
    if (!fd) {
        return Fail(fd.Error());
    }
    // `isOpen` is false once Close was called, since the descriptor is released even if Close
    // failed.
    auto abandon = [&](const FileError& error, bool isOpen) -> FileStatus {
        if (isOpen) {
            fs::CloseQuietly(fd.Value());
        }
        fs::RemoveQuietly(temporary);
        return Fail(error);
    };
    if (FileStatus written = fs::WriteAll(fd.Value(), bytes, temporary); !written) {
        return abandon(written.Error(), true);
    }
    // Must come before the rename, or a power cut could leave the final name pointing at missing
    // or partial content.
    if (FileStatus synced = fs::Sync(fd.Value(), temporary); !synced) {
        return abandon(synced.Error(), true);
    }
    // Closing can still report a delayed write error, so the target is not touched until it
    // succeeds.
    if (FileStatus closed = fs::Close(fd.Value(), temporary); !closed) {
        return abandon(closed.Error(), false);
    }
    FileStatus renamed =
        replace ? fs::Rename(temporary, path) : fs::RenameNoReplace(temporary, path);
    if (!renamed) {
        return abandon(renamed.Error(), false);
    }
    // No cleanup on failure here: the temporary's name is gone and its content is already the
    // target.
    return fs::SyncFolder(FolderOf(path));
}

}  // namespace

FileStatus FileSystem::ReplaceAtomically(const std::filesystem::path& path,
                                         std::string_view bytes) {
    return WriteThenRename(path, bytes, true);
}

FileStatus FileSystem::CreateAtomically(const std::filesystem::path& path, std::string_view bytes) {
    return WriteThenRename(path, bytes, false);
}

std::vector<std::filesystem::path> FileSystem::RemoveStaleTemporaries(
    const std::filesystem::path& folder) {
    std::vector<std::filesystem::path> removed;
    std::error_code error;
    std::filesystem::directory_iterator entries(folder, error);
    // A missing or unreadable folder simply yields an empty list.
    if (error) {
        return removed;
    }
    // With both hyphens the tag matches only as a whole part of the name.
    const std::string ours = "-" + RunTag() + "-";
    for (const std::filesystem::directory_entry& entry : entries) {
        const std::string name = entry.path().filename().string();
        if (name.size() < 2 || name.front() != '.' ||
            name.find(TemporaryMark) == std::string::npos || name.find(ours) != std::string::npos) {
            continue;
        }
        struct stat info {};
        // lstat judges a link itself, not its target, so links and folders with such a name are
        // left alone.
        if (::lstat(entry.path().c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
            continue;
        }
        // A young temporary may be a save in progress of another copy, unless its process is
        // gone (killed a moment ago) or is this one (a pid that came round again).
        if (!IsBefore(info.st_mtim, RunStart)) {
            const std::optional<pid_t> owner = TemporaryOwner(name);
            // Reached only by young files. One whose name gives no pid is kept, as nothing shows
            // that its save is over; older files are removed without asking about the pid.
            if (!owner || (*owner != ::getpid() && ProcessIsRunning(*owner))) {
                continue;
            }
        }
        // A counted step that faults can hit. One failure does not stop the sweep, and only files
        // that are gone reach the result.
        if (FileStatus gone = Remove(entry.path()); !gone) {
            Debug::LogWarning("A leftover temporary file could not be removed: " +
                              gone.Error().Message());
            continue;
        }
        removed.push_back(entry.path());
    }
    return removed;
}

FileStatus FileSystem::Append(const std::filesystem::path& path, std::string_view bytes) {
    // O_APPEND moves to the end at each write, so other writers' bytes are not overwritten, though
    // a long text split over several writes may be interleaved with theirs.
    FileResult<int> fd = fs::Open(path, O_WRONLY | O_CREAT | O_APPEND);
    if (!fd) {
        return Fail(fd.Error());
    }
    if (FileStatus written = fs::WriteAll(fd.Value(), bytes, path); !written) {
        fs::CloseQuietly(fd.Value());
        return written;
    }
    return fs::Close(fd.Value(), path);
}

FileStatus FileSystem::Remove(const std::filesystem::path& path) {
    if (const int injected = fs::Count(FileStep::Remove, path)) {
        return Fail(fs::Error(FileStep::Remove, injected, path, true));
    }
    const std::optional<PowerLoss::OpenNote> removed = PowerLoss::BeforeReplace(path);
    if (::unlink(path.c_str()) != 0) {
        // Already gone is the state the caller wants, but PowerLoss is not told of a removal that
        // did not happen.
        if (errno != ENOENT) {
            return Fail(fs::Error(FileStep::Remove, errno, path, false));
        }
        return {};
    }
    PowerLoss::Removed(removed);
    return {};
}

FileStatus FileSystem::RemoveDurably(const std::filesystem::path& path) {
    if (FileStatus removed = Remove(path); !removed) {
        return removed;
    }
    // Syncs even if the file was already gone, as an earlier removal may not have reached the disk
    // yet.
    return fs::SyncFolder(FolderOf(path));
}

FileStatus FileSystem::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (FileStatus renamed = fs::Rename(from, to); !renamed) {
        return renamed;
    }
    // An error from here comes after the rename took effect, so failure does not mean that `from`
    // is still in place.
    return fs::SyncFolder(FolderOf(to));
}

FileResult<std::filesystem::path> FileSystem::MoveAside(const std::filesystem::path& path,
                                                        std::string_view tag) {
    const std::string base = path.filename().string() + "." + std::string(tag) + "-" + UtcStamp();
    std::filesystem::path aside = FolderOf(path) / base;
    // The plain name counts as the first, so "-2" is the first suffix tried.
    for (int n = 2; Exists(aside); ++n) {
        aside = FolderOf(path) / (base + "-" + std::to_string(n));
    }
    if (FileStatus renamed = fs::Rename(path, aside); !renamed) {
        return Fail(renamed.Error());
    }
    // The file is moved already; a failed folder sync only makes the move less durable.
    if (FileStatus synced = fs::SyncFolder(FolderOf(aside)); !synced) {
        Debug::LogWarning(synced.Error().Message());
    }
    return aside;
}

FileStatus FileSystem::CreateFolders(const std::filesystem::path& path) {
    // One step for the whole chain, however many parents are created.
    if (const int injected = fs::Count(FileStep::CreateFolder, path)) {
        return Fail(fs::Error(FileStep::CreateFolder, injected, path, true));
    }
    std::error_code error;
    std::filesystem::create_directories(path, error);
    if (error) {
        return Fail(fs::Error(FileStep::CreateFolder, error.value(), path, false));
    }
    // Catches a path that exists but is not a folder, should the call above report no error.
    if (!std::filesystem::is_directory(path, error)) {
        return Fail(fs::Error(FileStep::CreateFolder, ENOTDIR, path, false));
    }
    return {};
}

bool FileSystem::Exists(const std::filesystem::path& path) {
    std::error_code error;
    // Does not follow links, so a dangling one still counts as existing and MoveAside will not
    // pick its name.
    return std::filesystem::exists(std::filesystem::symlink_status(path, error));
}

FileResult<std::uint64_t> FileSystem::Size(const std::filesystem::path& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) {
        return Fail(fs::Error(FileStep::Open, errno, path, false));
    }
    return static_cast<std::uint64_t>(info.st_size);
}

// Counts from the present: with 10 steps done, 1 is stored as 11 and hits the very next step. Zero
// would name a step already past and never fire.
void FileSystem::InjectFault(std::uint64_t nthStep, int errorNumber) {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    state.faults.push_back({state.steps + nthStep, errorNumber, false});
}

void FileSystem::InjectFaultFrom(std::uint64_t nthStep, int errorNumber) {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    state.faults.push_back({state.steps + nthStep, errorNumber, true});
}

void FileSystem::InjectFaultOn(FileStep step, std::string_view fileName, int errorNumber) {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    // Calls add up: two for the same file and step fail it twice.
    state.aimed.push_back({step, std::string(fileName), errorNumber});
}

// Faults and counter go together, because stored step numbers only make sense against the running
// count. PowerLoss is not reset here.
void FileSystem::ResetFaults() {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    state.faults.clear();
    state.aimed.clear();
    state.steps = 0;
}

std::uint64_t FileSystem::StepCount() {
    FaultState& state = Faults();
    std::lock_guard lock(state.mutex);
    return state.steps;
}

}  // namespace engine
