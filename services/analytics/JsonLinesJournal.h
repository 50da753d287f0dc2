#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace services {

// What a journal file held: its records in order, and what could not be read.
struct JournalContents {
    std::vector<nlohmann::ordered_json> records;
    // 1-based numbers of lines in the middle that are not JSON objects (skipped).
    std::vector<std::size_t> badLines;
    // The last line has no newline and is not a JSON object: a write cut short by a crash.
    bool tornLastLine = false;
};

// A file of JSON lines in the data folder that records are appended to, one object a line.
// Records wait in memory and go to the file together: when Flush() is called, when
// FlushIfDue() finds the interval over, or at once in immediate mode. A batch goes to the
// folder that was current when its first record came, so a change of folder never mixes runs.
// A failed append keeps the batch for the next flush; before appending after a failure or to a
// file of an earlier run, a torn last line is ended with a newline, so it can never swallow
// the new records. Any thread but the audio thread.
class JsonLinesJournal {
  public:
    // At most this many records wait; past it the oldest are dropped (and counted in the log).
    static constexpr std::size_t MaxPending = 10000;

    // `fileName` in the data folder; `flushInterval` in seconds of real time.
    JsonLinesJournal(std::string fileName, double flushInterval);

    void Add(const nlohmann::ordered_json& record);
    // Writes the waiting records; false (and a warning in the log) when the append failed.
    bool Flush();
    // Flushes when records wait and `realNow` (seconds) is at least the interval past the last
    // flush; the first call only starts the interval.
    void FlushIfDue(double realNow);
    void SetImmediate(bool immediate);
    [[nodiscard]] bool IsImmediate() const;
    [[nodiscard]] std::size_t PendingCount() const;
    // Drops waiting records without writing them (tests).
    void DiscardPending();
    [[nodiscard]] const std::string& FileName() const { return _fileName; }
    [[nodiscard]] double FlushInterval() const { return _flushInterval; }

    // Reads a journal file. A missing file reads as empty; other read errors throw
    // std::runtime_error with the reason.
    [[nodiscard]] static JournalContents Read(const std::filesystem::path& path);

  private:
    bool FlushLocked();

    const std::string _fileName;
    const double _flushInterval;
    mutable std::mutex _mutex;
    std::vector<std::string> _pending;
    std::filesystem::path _pendingPath;
    std::uint64_t _pendingGeneration = 0;
    std::size_t _dropped = 0;
    bool _immediate = false;
    // Paths already checked for a torn end in this run.
    std::vector<std::filesystem::path> _checked;
    double _lastFlush = -1.0;
};

}  // namespace services
