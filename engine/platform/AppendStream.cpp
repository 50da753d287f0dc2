/*
 * Owns one file descriptor, with -1 for closed, and hands it over on a move so that a single
 * stream closes it. Calls on a closed stream report EBADF without touching a descriptor. Closing
 * syncs first, so a failed sync is reported rather than lost.
 */
#include "engine/platform/AppendStream.h"

#include <fcntl.h>

#include <utility>

#include "engine/platform/Debug.h"
#include "engine/platform/FileSteps.h"

namespace engine {

FileResult<AppendStream> AppendStream::Open(const std::filesystem::path& path, Mode mode) {
    const int flags = O_WRONLY | O_CREAT | (mode == Mode::Truncate ? O_TRUNC : O_APPEND);
    FileResult<int> fd = file_steps::Open(path, flags);
    if (!fd) {
        return Fail(fd.Error());
    }
    return AppendStream(fd.Value(), path);
}

AppendStream::AppendStream(int fd, std::filesystem::path path) : _fd(fd), _path(std::move(path)) {}

// The source is left at -1, so its destructor does not close the descriptor taken over here.
AppendStream::AppendStream(AppendStream&& other) noexcept
    : _fd(std::exchange(other._fd, -1)),
      _path(std::move(other._path)),
      _bytesWritten(other._bytesWritten) {}

AppendStream& AppendStream::operator=(AppendStream&& other) noexcept {
    if (this != &other) {
        // The stream being replaced is closed first, or its descriptor would leak.
        if (IsOpen()) {
            (void)Close();
        }
        _fd = std::exchange(other._fd, -1);
        _path = std::move(other._path);
        _bytesWritten = other._bytesWritten;
    }
    return *this;
}

AppendStream::~AppendStream() {
    if (IsOpen()) {
        if (FileStatus closed = Close(); !closed) {
            Debug::LogError(closed.Error().Message());
        }
    }
}

FileStatus AppendStream::NotOpen() const {
    return Fail(file_steps::Error(FileStep::Write, EBADF, _path, false));
}

FileStatus AppendStream::Write(std::string_view bytes) {
    if (!IsOpen()) {
        return NotOpen();
    }
    FileStatus written = file_steps::WriteAll(_fd, bytes, _path);
    if (written) {
        // Counts complete writes only; after a failed one the file may hold more than this says.
        _bytesWritten += bytes.size();
    }
    return written;
}

FileStatus AppendStream::Write(const void* data, std::size_t size) {
    return Write(std::string_view(static_cast<const char*>(data), size));
}

FileStatus AppendStream::Flush() {
    if (!IsOpen()) {
        return NotOpen();
    }
    return file_steps::Sync(_fd, _path, true);
}

FileStatus AppendStream::Close() {
    if (!IsOpen()) {
        return NotOpen();
    }
    // Given up before the sync, so the stream counts as closed on either path and the destructor
    // will not close it again.
    const int fd = std::exchange(_fd, -1);
    if (FileStatus synced = file_steps::Sync(fd, _path); !synced) {
        file_steps::CloseQuietly(fd);
        return synced;
    }
    return file_steps::Close(fd, _path);
}

}  // namespace engine
