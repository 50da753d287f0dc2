#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string_view>

#include "engine/platform/FileError.h"

// Internal to engine/platform: the checked system calls that fault injection counts. Every
// function counts one step per system call and returns the error instead of throwing.
namespace engine::file_steps {

// Counts one step of kind `step` on `path`; returns the injected error number for it, or 0.
[[nodiscard]] int Count(FileStep step, const std::filesystem::path& path);

[[nodiscard]] FileError Error(FileStep step, int errorNumber, const std::filesystem::path& path,
                              bool injected);

// Opens with the given flags; a counted Open step.
[[nodiscard]] FileResult<int> Open(const std::filesystem::path& path, int flags, int mode = 0644);
// Writes all bytes, one counted Write step per system call (short writes continue).
[[nodiscard]] FileStatus WriteAll(int fd, std::string_view bytes,
                                  const std::filesystem::path& path);
[[nodiscard]] FileStatus Sync(int fd, const std::filesystem::path& path, bool dataOnly = false);
// Closes the descriptor whatever happens (Linux frees it even when close reports an error).
[[nodiscard]] FileStatus Close(int fd, const std::filesystem::path& path);
[[nodiscard]] FileStatus Rename(const std::filesystem::path& from, const std::filesystem::path& to);
// A Rename step that fails with EEXIST instead of replacing an existing `to`.
[[nodiscard]] FileStatus RenameNoReplace(const std::filesystem::path& from,
                                         const std::filesystem::path& to);
[[nodiscard]] FileStatus SyncFolder(const std::filesystem::path& folder);

// Cleanup after a failure: not counted, never injected, errors only logged as warnings.
void CloseQuietly(int fd);
void RemoveQuietly(const std::filesystem::path& path);

// Tests (PowerLoss): a new run tag, so this run's temporaries look left by an earlier run.
void BeginNewRun();

}  // namespace engine::file_steps
