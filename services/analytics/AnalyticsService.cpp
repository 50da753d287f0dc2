/*
 * Takes analytics events, keeps a copy of them in memory and, while file writing is on, hands a
 * JSON record to the journal that batches the disk writes. _mutex guards the event list, the write
 * switch and the failure count; the journal has its own lock and is called after _mutex is
 * released. Flushing, debug mode and the pending count go straight to the journal.
 */
#include "services/analytics/AnalyticsService.h"

#include <chrono>
#include <cstdio>
#include <stdexcept>

#include "engine/core/Engine.h"
#include "engine/time/Time.h"

namespace services {

AnalyticsService::AnalyticsService() : _journal(FileName, FlushInterval) {}

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::LogEvent(const std::string& name,
                                std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event{name, std::move(parameters)};
    // Copied under the lock and used after it, so a slow disk in debug mode does not block readers
    // of the event list.
    bool write = false;
    {
        std::lock_guard lock(_mutex);
        // Fails before anything is stored, so a throwing call leaves no event in memory or in the
        // file. After SetFailures(2), two calls throw and the third is logged.
        if (_failures > 0) {
            --_failures;
            throw std::runtime_error("the analytics client failed to log \"" + name + "\"");
        }
        // Copied rather than moved, because the record is built from the event after the lock is
        // released.
        _events.push_back(event);
        write = _writeFile;
    }
    if (write) {
        _journal.Add(ToRecord(event));
    }
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

// Also cancels failures still to come. Lines already waiting in the journal stay there and are
// still written.
void AnalyticsService::ClearEvents() {
    std::lock_guard lock(_mutex);
    _events.clear();
    _failures = 0;
}

void AnalyticsService::SetWriteFile(bool write) {
    std::lock_guard lock(_mutex);
    _writeFile = write;
}

void AnalyticsService::SetDebug(bool debug) {
    _journal.SetImmediate(debug);
}

void AnalyticsService::Flush() {
    (void)_journal.Flush();
}

void AnalyticsService::FlushIfDue(double realNow) {
    _journal.FlushIfDue(realNow);
}

std::size_t AnalyticsService::PendingCount() const {
    return _journal.PendingCount();
}

void AnalyticsService::SetFailures(int count) {
    std::lock_guard lock(_mutex);
    _failures = count;
}

std::string AnalyticsService::TimeStamp() {
    const engine::UtcTime now =
        engine::Engine::TryCurrent() != nullptr
            ? engine::Time::UtcNow()
            : std::chrono::floor<std::chrono::milliseconds>(std::chrono::system_clock::now());
    // Splits the instant into midnight and the time since: 09:00:00.016 leaves 9 hours, 0 minutes,
    // 0 seconds and 16 milliseconds.
    const auto day = std::chrono::floor<std::chrono::days>(now);
    const std::chrono::year_month_day date{day};
    const std::chrono::hh_mm_ss<std::chrono::milliseconds> time{now - day};
    char text[40];
    std::snprintf(
        text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(date.year()),
        static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
        static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
        static_cast<int>(time.seconds().count()), static_cast<int>(time.subseconds().count()));
    return text;
}

nlohmann::ordered_json AnalyticsService::ToRecord(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::array();
    for (const auto& parameter : event.parameters) {
        nlohmann::ordered_json entry = {{"name", parameter.name}};
        // The variant has two alternatives, so a value that is not a text must hold a double and
        // std::get cannot throw.
        if (const auto* text = std::get_if<std::string>(&parameter.value)) {
            entry["type"] = "string";
            entry["value"] = *text;
        } else {
            entry["type"] = "double";
            entry["value"] = std::get<double>(parameter.value);
        }
        params.push_back(std::move(entry));
    }
    // The time is taken when the record is built, not when its line reaches the disk, so batching
    // does not shift it.
    return {{"time", TimeStamp()}, {"event", event.name}, {"params", std::move(params)}};
}

}  // namespace services
