#include "services/remote_config/RemoteConfigService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdlib>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"
#include "engine/time/Time.h"

namespace services {

namespace {

std::mutex instanceMutex;
std::unique_ptr<RemoteConfigService> currentInstance;

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string NumberText(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

}  // namespace

bool RemoteConfigValue::BooleanValue() const {
    if (!_value) {
        return false;
    }
    return std::visit(
        [](const auto& value) -> bool {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                const std::string lower = Lower(value);
                return lower == "true" || lower == "1" || lower == "yes" || lower == "on";
            } else {
                return value != V{};
            }
        },
        *_value);
}

std::string RemoteConfigValue::StringValue() const {
    if (!_value) {
        return {};
    }
    return std::visit(
        [](const auto& value) -> std::string {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                return value;
            } else if constexpr (std::is_same_v<V, bool>) {
                return value ? "true" : "false";
            } else if constexpr (std::is_same_v<V, std::int64_t>) {
                return std::to_string(value);
            } else {
                return NumberText(value);
            }
        },
        *_value);
}

double RemoteConfigValue::DoubleValue() const {
    if (!_value) {
        return 0.0;
    }
    return std::visit(
        [](const auto& value) -> double {
            using V = std::decay_t<decltype(value)>;
            if constexpr (std::is_same_v<V, std::string>) {
                // Whole text must be a number; anything else reads as 0, like an unset key.
                const char* begin = value.c_str();
                char* end = nullptr;
                const double parsed = std::strtod(begin, &end);
                return (end != begin && *end == '\0') ? parsed : 0.0;
            } else {
                return static_cast<double>(value);
            }
        },
        *_value);
}

RemoteConfigService::RemoteConfigService() = default;
RemoteConfigService::~RemoteConfigService() = default;

RemoteConfigService& RemoteConfigService::Instance() {
    std::lock_guard lock(instanceMutex);
    if (!currentInstance) {
        currentInstance = std::make_unique<RemoteConfigService>();
    }
    return *currentInstance;
}

void RemoteConfigService::ResetInstance() {
    std::unique_ptr<RemoteConfigService> old;
    {
        std::lock_guard lock(instanceMutex);
        old = std::move(currentInstance);
    }
    // Destroyed outside the lock: its thread may still be finishing a fetch.
}

void RemoteConfigService::SetDefaults(const std::map<std::string, RemoteDefault>& defaults) {
    std::lock_guard lock(_mutex);
    _defaults = defaults;
}

ServiceTask<bool> RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiry) {
    // Every fetch goes to the "server" in this simulation; the expiry only matters to a real
    // client cache.
    (void)cacheExpiry;
    ServiceTask<bool> task;
    engine::UtcTime startedAt{};
    if (engine::Engine::TryCurrent()) {
        startedAt = engine::Time::UtcNow();
    }
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(_mutex);
        latency = _latency;
    }
    _worker.Run(latency, [this, task, startedAt] { FinishFetch(task, startedAt); });
    return task;
}

void RemoteConfigService::FinishFetch(ServiceTask<bool> task, engine::UtcTime startedAt) {
    enum class End { Complete, Fault } end = End::Complete;
    std::string error;
    {
        std::lock_guard lock(_mutex);
        Outcome outcome = _templateBroken ? Outcome::Failure : _outcome;
        switch (outcome) {
            case Outcome::Success:
                _fetched = _template;
                _hasFetched = true;
                _info.status = LastFetchStatus::Success;
                _info.reason = FetchFailureReason::None;
                _info.fetchTime = startedAt;
                break;
            case Outcome::Failure:
                _info.status = LastFetchStatus::Failure;
                _info.reason = FetchFailureReason::Error;
                end = End::Fault;
                error =
                    _templateBroken ? "the remote template could not be read" : "the fetch failed";
                break;
            case Outcome::Throttled:
                _info.status = LastFetchStatus::Failure;
                _info.reason = FetchFailureReason::Throttled;
                _info.throttledEndTime = _throttledUntil;
                end = End::Fault;
                error = "fetch throttled";
                break;
            case Outcome::Pending:
                _info.status = LastFetchStatus::Pending;
                _info.reason = FetchFailureReason::None;
                break;
        }
    }
    if (end == End::Complete) {
        task.Complete(true);
    } else {
        task.Fault(std::move(error));
    }
}

ServiceTask<bool> RemoteConfigService::ActivateAsync() {
    // Applied at once, so values read right after the request already see it.
    ServiceTask<bool> task;
    bool changed = false;
    {
        std::lock_guard lock(_mutex);
        if (_hasFetched) {
            changed = _active != _fetched;
            _active = _fetched;
            _hasFetched = false;
        }
    }
    task.Complete(changed);
    return task;
}

LastFetchInfo RemoteConfigService::Info() const {
    std::lock_guard lock(_mutex);
    return _info;
}

RemoteConfigValue RemoteConfigService::GetValue(const std::string& key) const {
    std::lock_guard lock(_mutex);
    if (auto found = _active.find(key); found != _active.end()) {
        return RemoteConfigValue(found->second);
    }
    if (auto found = _defaults.find(key); found != _defaults.end()) {
        return RemoteConfigValue(found->second);
    }
    return RemoteConfigValue();
}

void RemoteConfigService::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(_mutex);
    _latency = latency;
}

void RemoteConfigService::SetOutcome(Outcome outcome, engine::UtcTime throttledUntil) {
    std::lock_guard lock(_mutex);
    _outcome = outcome;
    _throttledUntil = throttledUntil;
}

bool RemoteConfigService::SetTemplateJson(const std::string& jsonText) {
    auto parsed = engine::JsonText::Parse(jsonText);
    std::string problem;
    std::map<std::string, RemoteDefault> values;
    if (!parsed) {
        problem = parsed.Error();
    } else if (!parsed.Value().is_object()) {
        problem = "the template must be a JSON object of key -> value";
    } else {
        for (const auto& [key, value] : parsed.Value().items()) {
            if (value.is_boolean()) {
                values[key] = value.get<bool>();
            } else if (value.is_number_integer()) {
                values[key] = value.get<std::int64_t>();
            } else if (value.is_number()) {
                values[key] = value.get<double>();
            } else if (value.is_string()) {
                values[key] = value.get<std::string>();
            } else {
                problem = "the value of \"" + key + "\" is not a bool, number or string";
                break;
            }
        }
    }
    std::lock_guard lock(_mutex);
    if (!problem.empty()) {
        engine::Debug::LogError("Remote configuration template is not valid JSON (" + problem +
                                "); every fetch will fail until it is fixed.");
        _templateBroken = true;
        _template.clear();
        return false;
    }
    _templateBroken = false;
    _template = std::move(values);
    return true;
}

bool RemoteConfigService::LoadTemplateFile(const std::filesystem::path& file) {
    auto text = engine::FileSystem::ReadAll(file, engine::FileLimits::RemoteValues);
    if (!text) {
        engine::Debug::LogError("Remote configuration template " + file.string() +
                                " could not be read (" + text.Error().Message() +
                                "); every fetch will fail.");
        std::lock_guard lock(_mutex);
        _templateBroken = true;
        _template.clear();
        return false;
    }
    if (!SetTemplateJson(text.Value())) {
        engine::Debug::LogError("The bad remote configuration template is " + file.string() + ".");
        return false;
    }
    return true;
}

void RemoteConfigService::LoadTemplateFromCommandLine(const std::filesystem::path& file) {
    if (!file.empty()) {
        LoadTemplateFile(file);
        return;
    }
    const std::filesystem::path inData = engine::DataFolder::File(DefaultTemplateFile);
    if (engine::FileSystem::Exists(inData)) {
        LoadTemplateFile(inData);
        return;
    }
    std::lock_guard lock(_mutex);
    _templateBroken = false;
    _template.clear();
}

void RemoteConfigService::WaitIdle() {
    _worker.WaitIdle();
}

}  // namespace services
