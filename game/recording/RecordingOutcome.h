#pragma once

#include <optional>
#include <string>

#include "engine/platform/FileError.h"

// What a recorder or converter step came to: success, or the file error that stopped it.
// Deliberately not [[nodiscard]]: most callers only need the log lines the step writes.
struct RecordingOutcome {
    std::optional<engine::FileError> error;

    [[nodiscard]] bool Ok() const { return !error.has_value(); }
    explicit operator bool() const { return Ok(); }

    [[nodiscard]] static RecordingOutcome Success() { return {}; }
    [[nodiscard]] static RecordingOutcome Failed(engine::FileError fileError) {
        return {std::move(fileError)};
    }
};

// Why a file step failed, in a few words a player understands ("the storage is full").
[[nodiscard]] std::string StorageReason(const engine::FileError& error);
