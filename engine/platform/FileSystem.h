#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/FileError.h"
#include "engine/platform/FileLimits.h"

namespace engine {

// The one file layer of the game: every file it reads or writes goes through here (or through
// AppendStream), so that every step is checked and failures can be injected in tests.
// Any thread may call it except the audio thread; calls on different files do not interfere.
//
// Fault injection (tests): every low-level step (open, read, write, sync, close, rename, remove,
// folder sync, folder creation) of every call, on every thread, adds one to a step counter.
// InjectFault(n, ENOSPC) makes the n-th step from now fail with that error number, without doing
// it; InjectFaultFrom(n, EIO) makes that step and every later one fail (a disk that stays full or
// broken). ResetFaults() removes all faults and sets the counter back to zero. Cleanup after a
// failure (closing and removing a temporary) is neither counted nor injected. Run an operation
// once after ResetFaults() and read StepCount() to learn how many steps it takes. PowerLoss.h
// simulates a power cut at a chosen sync or rename.
class FileSystem {
  public:
    // The whole file as bytes in a string. A missing file is an error with IsNotFound(); a
    // file bigger than `maxBytes` (pick the kind's limit from FileLimits.h) IsTooLarge(); a
    // folder, FIFO or device IsNotRegular() (refused before reading, and a FIFO never blocks).
    [[nodiscard]] static FileResult<std::string> ReadAll(
        const std::filesystem::path& path, std::uint64_t maxBytes = FileLimits::Default);
    [[nodiscard]] static FileResult<std::vector<std::uint8_t>> ReadBytes(
        const std::filesystem::path& path, std::uint64_t maxBytes = FileLimits::Default);
    // The checks of ReadAll without the reading, for code that opens the file by other means:
    // the file exists, is a regular file and holds at most `maxBytes`. A plain query, not
    // counted as a step.
    [[nodiscard]] static FileStatus CheckReadableFile(const std::filesystem::path& path,
                                                      std::uint64_t maxBytes);

    // Writes a temporary file in the same folder (".<name>.tmp-<pid>-<run>-<n>", never a name
    // of another run or call; created exclusively), syncs it, renames it over `path` and syncs the
    // folder. On any failure before the rename the old file stays byte for byte and the
    // temporary is removed. A failure of the final folder sync is reported as well, but by then
    // the new content is in place (it may just not survive a power cut).
    [[nodiscard]] static FileStatus ReplaceAtomically(const std::filesystem::path& path,
                                                      std::string_view bytes);

    // The same steps for a new file: the rename never replaces, so when `path` exists (even
    // one made a moment ago by someone else) it stays as it is and the error is EEXIST.
    [[nodiscard]] static FileStatus CreateAtomically(const std::filesystem::path& path,
                                                     std::string_view bytes);

    // Removes the temporaries that saves of earlier runs left in `folder` (a crash or power cut
    // between the temporary's creation and its rename) and returns their paths. Temporaries of
    // this run are kept, and so are those made since it started by a process still running.
    [[nodiscard]] static std::vector<std::filesystem::path> RemoveStaleTemporaries(
        const std::filesystem::path& folder);

    // Appends to the end of the file, creating it if needed. Not synced: for logs and journals.
    [[nodiscard]] static FileStatus Append(const std::filesystem::path& path,
                                           std::string_view bytes);

    // Removes a file; a file that is already gone counts as removed.
    [[nodiscard]] static FileStatus Remove(const std::filesystem::path& path);
    // Removes and then syncs the folder, so the removal survives a power cut (a step that must
    // be done before the next one is).
    [[nodiscard]] static FileStatus RemoveDurably(const std::filesystem::path& path);
    // Renames (replacing `to` if it exists) and syncs the folder of `to`.
    [[nodiscard]] static FileStatus Rename(const std::filesystem::path& from,
                                           const std::filesystem::path& to);
    // Renames `path` to "<name>.<tag>-<UTC time>" in the same folder (plus "-2", "-3", ... if
    // taken), e.g. "prefs.json.corrupt-20261222T213000Z", and returns the new path. Once the
    // rename is done this succeeds; a failed folder sync after it is only logged as a warning.
    [[nodiscard]] static FileResult<std::filesystem::path> MoveAside(
        const std::filesystem::path& path, std::string_view tag);
    // Creates the folder and its parents; an existing folder is fine.
    [[nodiscard]] static FileStatus CreateFolders(const std::filesystem::path& path);

    // Plain queries, not counted as steps.
    [[nodiscard]] static bool Exists(const std::filesystem::path& path);
    [[nodiscard]] static FileResult<std::uint64_t> Size(const std::filesystem::path& path);

    static void InjectFault(std::uint64_t nthStep, int errorNumber);
    static void InjectFaultFrom(std::uint64_t nthStep, int errorNumber);
    // Fails the next step of kind `step` on a file whose name contains `fileName` (a save's
    // temporary counts as its target: ".prefs.json.tmp-..." contains "prefs.json"), once. For
    // a failure deep in a flow whose step count a test should not have to know.
    static void InjectFaultOn(FileStep step, std::string_view fileName, int errorNumber);
    static void ResetFaults();
    [[nodiscard]] static std::uint64_t StepCount();
};

}  // namespace engine
