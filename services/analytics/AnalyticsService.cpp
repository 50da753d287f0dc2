#include "services/analytics/AnalyticsService.h"

#include <nlohmann/json.hpp>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"

namespace services {

AnalyticsService& AnalyticsService::Instance() {
    static AnalyticsService service;
    return service;
}

void AnalyticsService::LogEvent(const std::string& name,
                                std::vector<AnalyticsParameter> parameters) {
    AnalyticsEvent event{name, std::move(parameters)};
    bool write = false;
    {
        std::lock_guard lock(_mutex);
        _events.push_back(event);
        write = _writeFile;
    }
    if (!write) {
        return;
    }
    const std::string line = ToJsonLine(event) + "\n";
    auto appended = engine::FileSystem::Append(engine::DataFolder::File(FileName), line);
    if (!appended) {
        engine::Debug::LogWarning("Analytics event \"" + name + "\" was not written to " +
                                  std::string(FileName) + ": " + appended.Error().Message());
    }
}

std::vector<AnalyticsEvent> AnalyticsService::Events() const {
    std::lock_guard lock(_mutex);
    return _events;
}

void AnalyticsService::ClearEvents() {
    std::lock_guard lock(_mutex);
    _events.clear();
}

void AnalyticsService::SetWriteFile(bool write) {
    std::lock_guard lock(_mutex);
    _writeFile = write;
}

std::string AnalyticsService::ToJsonLine(const AnalyticsEvent& event) {
    nlohmann::ordered_json params = nlohmann::ordered_json::object();
    for (const auto& parameter : event.parameters) {
        std::visit([&](const auto& value) { params[parameter.name] = value; }, parameter.value);
    }
    nlohmann::ordered_json line = {{"event", event.name}, {"params", params}};
    // Invalid UTF-8 in a name or value is replaced rather than dropping the whole event.
    return line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace services
