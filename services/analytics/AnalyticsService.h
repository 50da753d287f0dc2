#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

#include <nlohmann/json.hpp>

#include "services/analytics/JsonLinesJournal.h"

namespace services {

// One parameter of an analytics event: a text or a number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, double> value;

    bool operator==(const AnalyticsParameter&) const = default;
};

struct AnalyticsEvent {
    std::string name;
    std::vector<AnalyticsParameter> parameters;

    bool operator==(const AnalyticsEvent&) const = default;
};

// The simulated analytics service: every event is kept in memory (for tests) and recorded as
// one JSON line of "analytics_events.jsonl" in the data folder, so a developer can watch them:
//   {"time":"2026-01-01T09:00:00.016Z","event":"select_mode",
//    "params":[{"name":"mode","type":"string","value":"Mode_dj"}]}
// The time is the engine's wall clock (virtual under the virtual clock, so runs repeat). Lines
// are batched in memory (see JsonLinesJournal); the logger flushes them every FlushInterval
// seconds of real time and on pause and quit, or at once in debug mode. A failed write is
// logged as a warning and the lines wait for the next flush. Any thread but the audio thread.
class AnalyticsService {
  public:
    static constexpr const char* FileName = "analytics_events.jsonl";
    static constexpr double FlushInterval = 5.0;

    [[nodiscard]] static AnalyticsService& Instance();

    // Throws std::runtime_error while failures are set (SetFailures), like a real client whose
    // call breaks.
    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters = {});

    [[nodiscard]] std::vector<AnalyticsEvent> Events() const;
    void ClearEvents();
    // Off: events are only kept in memory.
    void SetWriteFile(bool write);
    // Debug mode (`--analytics-debug`): every event goes to the file at once.
    void SetDebug(bool debug);
    void Flush();
    void FlushIfDue(double realNow);
    [[nodiscard]] std::size_t PendingCount() const;
    // The next `count` LogEvent calls throw (tests of the logger's failure handling).
    void SetFailures(int count);

    // The JSON record written for an event, with its time.
    [[nodiscard]] static nlohmann::ordered_json ToRecord(const AnalyticsEvent& event);
    // "2026-01-01T09:00:00.016Z": the engine's wall clock now, else the machine's.
    [[nodiscard]] static std::string TimeStamp();

  private:
    AnalyticsService();

    mutable std::mutex _mutex;
    std::vector<AnalyticsEvent> _events;
    bool _writeFile = true;
    int _failures = 0;
    JsonLinesJournal _journal;
};

}  // namespace services
