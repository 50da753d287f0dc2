/*
 * Simulates a remote configuration backend in memory. The text of a value file is checked as a
 * whole and becomes the template; a fetch copies the template into the fetched values on the
 * worker thread after the set latency, and an activation copies those into the active values.
 * Reads look in the active values, then in the defaults, so a new template shows only after both a
 * fetch and an activation. One mutex guards the maps, the fetch info and the simulation settings,
 * and it is released before a task is ended or the platform service is called.
 */
#include "services/remote_config/RemoteConfigService.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/Engine.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/JsonText.h"
#include "engine/platform/Result.h"
#include "engine/time/Time.h"

namespace services {

namespace {

// Guards only the pointer below; the service it points to has its own mutex.
std::mutex instanceMutex;
std::unique_ptr<RemoteConfigService> currentInstance;

// The value file's key that holds the simulation's settings rather than a value.
constexpr const char* ServiceSettingsKey = "_service";

// The lambda takes unsigned char because std::tolower is undefined for negative values other than
// EOF, which a plain char can hold for non-ASCII bytes.
std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// 17 significant digits are enough for any double to survive the trip to text and back. The
// stream's default of 6 would turn 1234567.0 into "1.23457e+06"; the price is that 0.1 reads
// "0.10000000000000001".
std::string NumberText(double value) {
    std::ostringstream out;
    out.precision(17);
    out << value;
    return out.str();
}

// Gathers everything from one value file before any of it is applied, so an error late in the file
// cannot leave half of its settings in force. An empty fetch or dependency means the file did not
// set it.
struct ValueFile {
    std::map<std::string, RemoteDefault> values;
    std::optional<RemoteConfigService::Outcome> fetch;
    engine::UtcTime throttledUntil{};
    std::vector<DependencyStatus> dependency;
};

// "2026-12-25T08:00:00Z", UTC only.
std::optional<engine::UtcTime> ParseUtc(const std::string& text) {
    int y = 0;
    unsigned mo = 0;
    unsigned d = 0;
    int h = 0;
    int mi = 0;
    int sec = 0;
    char zone = 0;
    int used = 0;
    // %n stores the number of characters read but is not counted in the result, hence 7 for eight
    // arguments. Comparing it with the text's size refuses trailing characters, as in
    // "2026-12-25T08:00:00Zx".
    if (std::sscanf(text.c_str(), "%4d-%2u-%2uT%2d:%2d:%2d%c%n", &y, &mo, &d, &h, &mi, &sec, &zone,
                    &used) != 7 ||
        zone != 'Z' || static_cast<std::size_t>(used) != text.size()) {
        return std::nullopt;
    }
    const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{mo},
                                           std::chrono::day{d}};
    // The field widths limit only the digits, so 2026-02-30 or 25:00:00 gets this far and is
    // refused here. Second 60 is refused too.
    if (!date.ok() || h > 23 || mi > 59 || sec > 59 || h < 0 || mi < 0 || sec < 0) {
        return std::nullopt;
    }
    return engine::UtcTime{std::chrono::sys_days{date} + std::chrono::hours{h} +
                           std::chrono::minutes{mi} + std::chrono::seconds{sec}};
}

// Fills problem only when it returns empty; the caller must not read it otherwise.
std::optional<DependencyStatus> ReadStatus(const nlohmann::json& value, std::string& problem) {
    if (value.is_string()) {
        if (auto status = DependencyStatusFromName(value.get<std::string>())) {
            return status;
        }
    }
    problem =
        "\"dependency\" takes \"Available\" or an unavailable reason such as "
        "\"UnavailableUpdating\", not " +
        value.dump();
    return std::nullopt;
}

// Takes the file by value and returns it with the settings added. On an error the values read so
// far are dropped with it, so the caller gets either a complete file or a message.
engine::Result<ValueFile, std::string> ReadServiceSettings(const nlohmann::json& settings,
                                                           ValueFile file) {
    if (!settings.is_object()) {
        return engine::Fail<std::string>("\"_service\" must be an object");
    }
    for (const auto& [key, value] : settings.items()) {
        if (key == "fetch") {
            const std::string name = value.is_string() ? value.get<std::string>() : "";
            if (name == "success") {
                file.fetch = RemoteConfigService::Outcome::Success;
            } else if (name == "failure") {
                file.fetch = RemoteConfigService::Outcome::Failure;
            } else if (name == "throttled") {
                file.fetch = RemoteConfigService::Outcome::Throttled;
            } else if (name == "pending") {
                file.fetch = RemoteConfigService::Outcome::Pending;
            } else {
                return engine::Fail<std::string>(
                    "\"fetch\" takes \"success\", \"failure\", "
                    "\"throttled\" or \"pending\", not " +
                    value.dump());
            }
        } else if (key == "throttled_until") {
            const auto time = value.is_string() ? ParseUtc(value.get<std::string>()) : std::nullopt;
            if (!time) {
                return engine::Fail<std::string>(
                    "\"throttled_until\" takes a UTC time such as "
                    "\"2026-12-25T08:00:00Z\", not " +
                    value.dump());
            }
            file.throttledUntil = *time;
        } else if (key == "dependency") {
            std::string problem;
            // A single answer is wrapped in an array, so "Available" and ["Available"] take the
            // same path below.
            const nlohmann::json list = value.is_array() ? value : nlohmann::json::array({value});
            if (list.empty()) {
                return engine::Fail<std::string>("\"dependency\" needs at least one answer");
            }
            // The order of the array is kept, since the answers are handed on as a sequence.
            for (const auto& answer : list) {
                auto status = ReadStatus(answer, problem);
                if (!status) {
                    return engine::Fail<std::string>(problem);
                }
                file.dependency.push_back(*status);
            }
        } else {
            return engine::Fail<std::string>("\"_service\" has no setting \"" + key +
                                             "\" (fetch, throttled_until, dependency)");
        }
    }
    // Checked after the loop because "fetch" can be visited before "throttled_until". The default
    // time stands for "not given".
    if (file.fetch == RemoteConfigService::Outcome::Throttled &&
        file.throttledUntil == engine::UtcTime{}) {
        return engine::Fail<std::string>("\"fetch\": \"throttled\" needs \"throttled_until\"");
    }
    return file;
}

// One unsupported value, such as null or a nested array, refuses the whole document rather than
// just its key.
engine::Result<ValueFile, std::string> ReadValueFile(const nlohmann::json& document) {
    if (!document.is_object()) {
        return engine::Fail<std::string>("it must be a JSON object of key -> value");
    }
    ValueFile file;
    for (const auto& [key, value] : document.items()) {
        // Left for the end: its value is an object, which the type checks below would refuse.
        if (key == ServiceSettingsKey) {
            continue;
        }
        if (value.is_boolean()) {
            // The type asked for in get picks the variant's alternative, and with it how the value
            // converts when it is read later.
            file.values[key] = value.get<bool>();
        } else if (value.is_number_integer()) {
            // Must come before is_number, which is true for integers as well. 3 is kept as a whole
            // number and 3.0 as a double.
            file.values[key] = value.get<std::int64_t>();
        } else if (value.is_number()) {
            file.values[key] = value.get<double>();
        } else if (value.is_string()) {
            file.values[key] = value.get<std::string>();
        } else {
            return engine::Fail<std::string>("the value of \"" + key +
                                             "\" is not a bool, number or string");
        }
    }
    if (auto settings = document.find(ServiceSettingsKey); settings != document.end()) {
        return ReadServiceSettings(*settings, std::move(file));
    }
    return file;
}

}  // namespace

// Numbers are true when they are not zero, while text is true only for four words, whatever their
// case. So the number 2 reads as true but the text "2" as false.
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
                // V{} is false, 0 or 0.0, depending on the type held.
                return value != V{};
            }
        },
        *_value);
}

// Gives text for each held type: true becomes "true", the whole number 5 becomes "5", and an unset
// value becomes empty text.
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
                // end is left at the first character not used. For "12abc" it points at 'a', so
                // the result is 0; for "12" it points at the terminator, so the result is 12.
                // Without the check against begin, empty text would pass as a parsed number.
                const double parsed = std::strtod(begin, &end);
                return (end != begin && *end == '\0') ? parsed : 0.0;
            } else {
                // A bool gives 1 or 0. Whole numbers beyond 2^53 in size may be rounded.
                return static_cast<double>(value);
            }
        },
        *_value);
}

RemoteConfigService::RemoteConfigService() = default;
RemoteConfigService::~RemoteConfigService() = default;

// Creates the service on first use. The lock covers only the lookup, so a returned reference must
// not be used after ResetInstance.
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
        // Leaves currentInstance null, so the next Instance call builds a new service with no
        // defaults, values or settings carried over.
        old = std::move(currentInstance);
    }
    // Destroyed outside the lock: its thread may still be finishing a fetch.
}

// Replaces the whole set: a key missing from the new map loses its earlier default.
void RemoteConfigService::SetDefaults(const std::map<std::string, RemoteDefault>& defaults) {
    std::lock_guard lock(_mutex);
    _defaults = defaults;
}

// Returns a running task. The outcome and the template are read when the latency is over, not
// here, so a setting changed in between still affects this fetch.
ServiceTask<bool> RemoteConfigService::FetchAsync(std::chrono::seconds cacheExpiry) {
    // Every fetch goes to the "server" in this simulation; the expiry only matters to a real
    // client cache.
    (void)cacheExpiry;
    ServiceTask<bool> task;
    engine::UtcTime startedAt{};
    if (engine::Engine::TryCurrent()) {
        // Read here, on the calling thread, and handed to the job, so fetchTime is the start of
        // the fetch rather than its end. With no Engine alive the default time is used.
        startedAt = engine::Time::UtcNow();
    }
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(_mutex);
        latency = _latency;
    }
    // The captured task shares its state with the returned one, so ending the copy ends both.
    // Capturing this is sound because _worker is the last member: it is destroyed, and its thread
    // joined, before the state the job uses.
    _worker.Run(latency, [this, task, startedAt] { FinishFetch(task, startedAt); });
    return task;
}

// Runs on the worker thread. It updates the info under the lock first and ends the task
// afterwards, so whoever sees the task done also finds the matching Info.
void RemoteConfigService::FinishFetch(ServiceTask<bool> task, engine::UtcTime startedAt) {
    enum class End { Complete, Fault } end = End::Complete;
    std::string error;
    {
        std::lock_guard lock(_mutex);
        // An unreadable template overrides the chosen outcome without changing it, so that outcome
        // applies again once a good template arrives.
        Outcome outcome = _templateBroken ? Outcome::Failure : _outcome;
        switch (outcome) {
            case Outcome::Success:
                // A copy, so the template can serve later fetches, and replacing it does not alter
                // values already fetched.
                _fetched = _template;
                _hasFetched = true;
                _info.status = LastFetchStatus::Success;
                _info.reason = FetchFailureReason::None;
                // Written only on success; a later failure leaves the time of the last good fetch
                // in place.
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
            // The task still completes with true in this case, so only Info tells the game that
            // the fetch is pending.
            case Outcome::Pending:
                _info.status = LastFetchStatus::Pending;
                _info.reason = FetchFailureReason::None;
                break;
        }
    }
    // Done after the lock is released, since ending a task takes the task's own lock and posts its
    // continuations.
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
            // Compared before the copy below, which would make the two maps equal. Fetching and
            // activating the same values again therefore gives false.
            changed = _active != _fetched;
            // The whole map is replaced, so a key absent from the latest fetch falls back to its
            // default.
            _active = _fetched;
            // Uses up the fetch: a second activation without a new one changes nothing and gives
            // false.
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

// Returns a copy, so the value stays valid and unchanged when a later activation replaces the map.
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

// Takes _mutex itself, so it must not be called with the lock held. Values already fetched or
// active are kept.
void RemoteConfigService::MarkTemplateBroken() {
    std::lock_guard lock(_mutex);
    _templateBroken = true;
    _template.clear();
}

// Parses and checks the text without the lock and takes it only to install the result. Both kinds
// of bad text end in MarkTemplateBroken, which also drops the previous template.
bool RemoteConfigService::SetTemplateJson(const std::string& jsonText, const std::string& source,
                                          PlatformServices* platform) {
    auto parsed = engine::JsonText::Parse(jsonText);
    if (!parsed) {
        engine::Debug::LogError("Remote configuration " + source + " is not valid JSON (" +
                                parsed.Error() + "); every fetch will fail until it is fixed.");
        MarkTemplateBroken();
        return false;
    }
    auto file = ReadValueFile(parsed.Value());
    if (!file) {
        engine::Debug::LogError("Remote configuration " + source + " is malformed (" +
                                file.Error() + "); every fetch will fail until it is fixed.");
        MarkTemplateBroken();
        return false;
    }
    ValueFile& read = file.Value();
    {
        std::lock_guard lock(_mutex);
        _templateBroken = false;
        _template = std::move(read.values);
        // Without a "fetch" setting the earlier outcome and throttling end stay. With one, both
        // are replaced together.
        if (read.fetch) {
            _outcome = *read.fetch;
            _throttledUntil = read.throttledUntil;
        }
    }
    // Called outside the lock, so _mutex is never held while the platform service does its work.
    // An empty list leaves the platform's answers alone.
    if (platform && !read.dependency.empty()) {
        platform->SetAvailabilitySequence(std::move(read.dependency));
    }
    return true;
}

bool RemoteConfigService::LoadTemplateFile(const std::filesystem::path& file) {
    auto text = engine::FileSystem::ReadAll(file, engine::FileLimits::RemoteValues);
    if (!text) {
        engine::Debug::LogError("Remote configuration file " + file.string() +
                                " could not be read (" + text.Error().Message() +
                                "); every fetch will fail.");
        MarkTemplateBroken();
        return false;
    }
    // The second argument only names the source in error messages.
    return SetTemplateJson(text.Value(), "file " + file.string(), &PlatformServices::Instance());
}

// A path given by the caller is loaded even if the file is missing, so a mistyped name is logged
// and fetches fail. The default file is optional and is looked for first.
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
    // Taken only on this path, because LoadTemplateFile locks _mutex itself. The outcome is left
    // as it was set.
    std::lock_guard lock(_mutex);
    _templateBroken = false;
    _template.clear();
}

// When this returns, tasks have been ended by the worker, but their continuations may still wait
// in the main-thread queue.
void RemoteConfigService::WaitIdle() {
    _worker.WaitIdle();
}

}  // namespace services
