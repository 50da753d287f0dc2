#pragma once

#include <mutex>
#include <string>
#include <utility>
#include <variant>
#include <vector>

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

// The simulated analytics service: every event is kept in memory (for tests) and appended as
// one JSON line to "analytics.jsonl" in the data folder, so a developer can watch them. A
// failed append is logged as a warning and the event is still kept. Any thread but the audio
// thread.
class AnalyticsService {
  public:
    static constexpr const char* FileName = "analytics.jsonl";

    [[nodiscard]] static AnalyticsService& Instance();

    void LogEvent(const std::string& name, std::vector<AnalyticsParameter> parameters = {});

    [[nodiscard]] std::vector<AnalyticsEvent> Events() const;
    void ClearEvents();
    // Off: events are only kept in memory.
    void SetWriteFile(bool write);

    // The JSON line written for an event: {"event":name,"params":{...}} (no newline).
    [[nodiscard]] static std::string ToJsonLine(const AnalyticsEvent& event);

  private:
    mutable std::mutex _mutex;
    std::vector<AnalyticsEvent> _events;
    bool _writeFile = true;
};

}  // namespace services
