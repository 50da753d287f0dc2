#pragma once

#include <cstddef>
#include <exception>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Log, Warning, Error, Exception };

// The game's log: standard error, a log file in the data folder once it is known, and any live
// LogCapture. Any thread may call it except the audio thread (it locks and may write a file).
class Debug {
  public:
    static void Log(std::string_view text);
    static void LogWarning(std::string_view text);
    static void LogError(std::string_view text);
    static void LogException(const std::exception& exception);
    static void Write(LogLevel level, std::string_view text);

    // Appends to this file from now on (replacing any earlier log file). Returns false and logs
    // a warning when the file cannot be opened; the log keeps going to the other sinks.
    static bool OpenLogFile(const std::filesystem::path& path);
    static void CloseLogFile();
    [[nodiscard]] static std::filesystem::path LogFilePath();

    // Standard error is on by default; a noisy test or a quiet run may turn it off.
    static void SetStandardErrorEnabled(bool enabled);
};

[[nodiscard]] std::string_view ToString(LogLevel level);

struct LogLine {
    LogLevel level;
    std::string text;
};

// Collects every line logged (by any thread) while it is alive, for tests. Captures may nest;
// each sees all lines written during its own lifetime.
class LogCapture {
  public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] std::vector<LogLine> Lines() const;
    // True when some line (of any level) contains the text.
    [[nodiscard]] bool Contains(std::string_view text) const;
    [[nodiscard]] bool Contains(LogLevel level, std::string_view text) const;
    [[nodiscard]] std::size_t Count(LogLevel level) const;
    [[nodiscard]] std::size_t Count(LogLevel level, std::string_view text) const;
    // Lines of this level or worse (Warning counts Warning, Error and Exception).
    [[nodiscard]] std::size_t CountAtLeast(LogLevel level) const;
    void Clear();

  private:
    friend class Debug;
    void Add(LogLevel level, std::string_view text);

    mutable std::mutex _mutex;
    std::vector<LogLine> _lines;
};

}  // namespace engine
