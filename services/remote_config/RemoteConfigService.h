#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <variant>

#include "engine/time/Clock.h"
#include "services/remote_config/PlatformServices.h"
#include "services/remote_config/ServiceTask.h"
#include "services/remote_config/ServiceWorker.h"

namespace services {

// A default handed to the service: bool, whole number, real number or text.
using RemoteDefault = std::variant<bool, std::int64_t, double, std::string>;

// Outcome of the last fetch, as the service reports it.
enum class LastFetchStatus { Success = 0, Failure = 1, Pending = 2 };
enum class FetchFailureReason { None = 0, Throttled = 1, Error = 2 };

struct LastFetchInfo {
    LastFetchStatus status = LastFetchStatus::Pending;
    FetchFailureReason reason = FetchFailureReason::None;
    engine::UtcTime throttledEndTime{};  // meaningful when reason is Throttled
    engine::UtcTime fetchTime{};         // time of the last successful fetch
};

// One value as read from the service: the fetched-and-activated value of the key, else its
// default, else an empty (false / "" / 0) value.
class RemoteConfigValue {
  public:
    RemoteConfigValue() = default;
    explicit RemoteConfigValue(RemoteDefault value) : _value(std::move(value)) {}

    [[nodiscard]] bool BooleanValue() const;
    [[nodiscard]] std::string StringValue() const;
    [[nodiscard]] double DoubleValue() const;
    [[nodiscard]] bool HasValue() const { return _value.has_value(); }

  private:
    std::optional<RemoteDefault> _value;
};

// The simulated remote configuration service. The "remote" values come from a value file
// (`--remote-config FILE`, else remote_config.json in the data folder): a JSON object of
// key -> bool, number or string, served as the fetched values. One reserved key, "_service",
// holds an object that sets how the simulated services answer, for trying the failure paths:
//   "fetch":           "success" (default), "failure", "throttled" or "pending";
//   "throttled_until": UTC end of the throttling, "2026-12-25T08:00:00Z" (needed with
//                      "throttled");
//   "dependency":      the platform check's answer, "Available" or a reason such as
//                      "UnavailableUpdating", or an array of them, one per check in order,
//                      the last one repeating (["UnavailableUpdating", "Available"]).
// A file that cannot be read or parsed is logged with its name and the reason, never written
// to, and makes every fetch fail, so the game runs on its cached and built-in values.
// A fetch runs on the service's own thread after a settable latency and ends with a settable
// outcome; fetched values take effect only after Activate(). Game calls: main thread;
// settings: any thread.
class RemoteConfigService {
  public:
    // What the next fetches end with. Throttled ends with a failure whose reason is throttling
    // until `throttledUntil`; Pending completes the call while the info still says pending.
    enum class Outcome { Success, Failure, Throttled, Pending };

    RemoteConfigService();
    ~RemoteConfigService();
    RemoteConfigService(const RemoteConfigService&) = delete;
    RemoteConfigService& operator=(const RemoteConfigService&) = delete;

    // The service the game talks to. Tests and the app may replace it; Reset gives a fresh one.
    [[nodiscard]] static RemoteConfigService& Instance();
    static void ResetInstance();

    // ---- game side ----
    // Registers defaults; returns at once (the call is not waited for).
    void SetDefaults(const std::map<std::string, RemoteDefault>& defaults);
    // Starts a fetch. cacheExpiry zero asks for fresh values every time.
    [[nodiscard]] ServiceTask<bool> FetchAsync(std::chrono::seconds cacheExpiry);
    // Makes the last fetched values current at once (the returned task is already complete,
    // holding whether anything changed).
    ServiceTask<bool> ActivateAsync();
    [[nodiscard]] LastFetchInfo Info() const;
    [[nodiscard]] RemoteConfigValue GetValue(const std::string& key) const;

    // ---- settings (simulation) ----
    void SetLatency(std::chrono::milliseconds latency);
    void SetOutcome(Outcome outcome, engine::UtcTime throttledUntil = {});
    // Replaces the template with this value-file text (see above). Its "_service" settings
    // apply to this service, and its "dependency" answers to `platform` when given. A bad text
    // is logged as an error naming `source` and makes every fetch fail until a good template
    // is given. Returns false then.
    bool SetTemplateJson(const std::string& jsonText, const std::string& source = "template",
                         PlatformServices* platform = nullptr);
    // Reads the value file (`--remote-config FILE`), its dependency answers going to
    // PlatformServices::Instance(); a missing or unreadable file or bad text is logged and
    // makes fetches fail. Returns false then.
    bool LoadTemplateFile(const std::filesystem::path& file);
    // The app's choice at start-up: the given file, else "remote_config.json" in the data folder
    // when it exists, else no template (every fetch succeeds with no values).
    void LoadTemplateFromCommandLine(const std::filesystem::path& file);
    // Blocks until the service thread has nothing to do (tests).
    void WaitIdle();

    static constexpr const char* DefaultTemplateFile = "remote_config.json";

  private:
    void MarkTemplateBroken();
    void FinishFetch(ServiceTask<bool> task, engine::UtcTime startedAt);

    mutable std::mutex _mutex;
    std::map<std::string, RemoteDefault> _defaults;
    std::map<std::string, RemoteDefault> _template;
    std::map<std::string, RemoteDefault> _fetched;
    std::map<std::string, RemoteDefault> _active;
    bool _templateBroken = false;
    bool _hasFetched = false;
    LastFetchInfo _info;
    Outcome _outcome = Outcome::Success;
    engine::UtcTime _throttledUntil{};
    std::chrono::milliseconds _latency{0};
    ServiceWorker _worker;  // last: joined before the state above goes
};

}  // namespace services
