/*
 * Maps the errno value of a file error to a short phrase, giving one phrase to codes that mean the
 * same to a player.
 */
#include "game/recording/RecordingOutcome.h"

#include <cerrno>
#include <cstring>

std::string StorageReason(const engine::FileError& error) {
    switch (error.errorNumber) {
        case ENOSPC:
        case EDQUOT:
            return "the storage is full";
        case EROFS:
            return "the storage is read-only";
        case EACCES:
        case EPERM:
            return "the game may not write to its folder";
        case EFBIG:
            return "the recording is too large";
        case EISDIR:
        case ENOTDIR:
            return "a folder is in the way of its file";
        case ENOENT:
            return "the recording's file is missing";
        default:
            break;
    }
    // A code without a phrase, such as EIO, falls back to the system's own strerror text in
    // brackets.
    return std::string("a storage error (") + std::strerror(error.errorNumber) + ")";
}
