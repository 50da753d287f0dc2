#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/Result.h"

namespace engine {

// The low-level steps of the file layer. Fault injection counts these (see FileSystem.h).
enum class FileStep {
    Open,
    Read,
    Write,
    Sync,
    Close,
    Rename,
    Remove,
    SyncFolder,
    CreateFolder,
    Lock
};

[[nodiscard]] std::string_view ToString(FileStep step);

// Why a file was refused when the system itself did not fail: it is bigger than its kind may be
// (errorNumber EFBIG), it is not a regular file (a folder, a FIFO, a device; EINVAL), or another
// running copy of the game holds it (EWOULDBLOCK).
enum class FileRefusal { None, TooLarge, NotRegular, InUse };

// What went wrong with a file: the step, the system error number (ENOSPC, EIO, ...) and the file.
struct FileError {
    FileStep step = FileStep::Open;
    int errorNumber = 0;
    std::filesystem::path path;
    bool injected = false;  // true when a test's fault injection caused it
    FileRefusal refusal = FileRefusal::None;
    std::string detail;  // the refusal in words, e.g. "a FIFO, not a regular file"

    // One readable line, e.g. "cannot write /data/prefs.json: No space left on device".
    [[nodiscard]] std::string Message() const;
    [[nodiscard]] bool IsNotFound() const;
    [[nodiscard]] bool IsTooLarge() const { return refusal == FileRefusal::TooLarge; }
    [[nodiscard]] bool IsNotRegular() const { return refusal == FileRefusal::NotRegular; }
    [[nodiscard]] bool IsInUse() const { return refusal == FileRefusal::InUse; }
};

template <typename T>
using FileResult = Result<T, FileError>;
using FileStatus = Result<void, FileError>;

}  // namespace engine
