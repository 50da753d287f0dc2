#pragma once

#include <filesystem>
#include <string>
#include <string_view>

#include "engine/platform/Result.h"

namespace engine {

// The low-level steps of the file layer. Fault injection counts these (see FileSystem.h).
enum class FileStep { Open, Read, Write, Sync, Close, Rename, Remove, SyncFolder, CreateFolder };

[[nodiscard]] std::string_view ToString(FileStep step);

// What went wrong with a file: the step, the system error number (ENOSPC, EIO, ...) and the file.
struct FileError {
    FileStep step = FileStep::Open;
    int errorNumber = 0;
    std::filesystem::path path;
    bool injected = false;  // true when a test's fault injection caused it

    // One readable line, e.g. "cannot write /data/prefs.json: No space left on device".
    [[nodiscard]] std::string Message() const;
    [[nodiscard]] bool IsNotFound() const;
};

template <typename T>
using FileResult = Result<T, FileError>;
using FileStatus = Result<void, FileError>;

}  // namespace engine
