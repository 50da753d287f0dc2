#pragma once

#include <cstdint>
#include <filesystem>
#include <string_view>

#include "engine/platform/FileError.h"

namespace engine {

// A file kept open for a long run of appends, e.g. the recorder's writer thread. One thread at a
// time uses a stream (it has no lock of its own); never the audio thread. Its steps count for
// FileSystem's fault injection like every other file step.
class AppendStream {
  public:
    enum class Mode { Append, Truncate };

    [[nodiscard]] static FileResult<AppendStream> Open(const std::filesystem::path& path,
                                                       Mode mode = Mode::Append);

    AppendStream(AppendStream&& other) noexcept;
    AppendStream& operator=(AppendStream&& other) noexcept;
    AppendStream(const AppendStream&) = delete;
    AppendStream& operator=(const AppendStream&) = delete;
    // Closes a stream still open; an error there is logged, as nobody is left to hear it.
    ~AppendStream();

    // Writes every byte or reports why not (after a failed write some bytes may be in the file).
    [[nodiscard]] FileStatus Write(std::string_view bytes);
    [[nodiscard]] FileStatus Write(const void* data, std::size_t size);
    // Makes what was written so far durable (fdatasync).
    [[nodiscard]] FileStatus Flush();
    // Syncs and closes; the stream is closed afterwards even when this reports an error.
    [[nodiscard]] FileStatus Close();

    [[nodiscard]] bool IsOpen() const { return _fd >= 0; }
    [[nodiscard]] std::uint64_t BytesWritten() const { return _bytesWritten; }
    [[nodiscard]] const std::filesystem::path& Path() const { return _path; }

  private:
    AppendStream(int fd, std::filesystem::path path);
    [[nodiscard]] FileStatus NotOpen() const;

    int _fd = -1;
    std::filesystem::path _path;
    std::uint64_t _bytesWritten = 0;
};

}  // namespace engine
