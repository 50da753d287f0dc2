#pragma once

#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/remote_config/ServiceTask.h"
#include "services/remote_config/ServiceWorker.h"

namespace services {

// Result of the check that the platform services (analytics, remote configuration) are usable.
enum class DependencyStatus {
    Available = 0,
    UnavailableDisabled = 1,
    UnavailableInvalid = 2,
    UnavailableMissing = 3,
    UnavailablePermission = 4,
    UnavailableUpdateRequired = 5,
    UnavailableUpdating = 6,
    UnavailableOther = 7,
};

[[nodiscard]] std::string ToString(DependencyStatus status);
// The status of a name as ToString writes it ("Available", "UnavailableUpdating"); empty when
// the name is not one of them.
[[nodiscard]] std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name);

// The simulated platform layer under the analytics and remote configuration services: a check
// that answers on its own thread with a settable status after a settable latency, and the
// default application object that the game touches once the check passed. Any thread.
class PlatformServices {
  public:
    PlatformServices() = default;
    PlatformServices(const PlatformServices&) = delete;
    PlatformServices& operator=(const PlatformServices&) = delete;

    [[nodiscard]] static PlatformServices& Instance();
    static void ResetInstance();

    [[nodiscard]] ServiceTask<DependencyStatus> CheckAndFixDependenciesAsync();
    // Creates the default application object on first use.
    void TouchDefaultApp();
    [[nodiscard]] bool HasDefaultApp() const;
    [[nodiscard]] int CheckCount() const;

    // Settings: starts Available with no latency.
    void SetAvailability(DependencyStatus status);
    // One answer per check from the next check on, the last one for every later check (empty:
    // Available). A check takes its answer when it is started.
    void SetAvailabilitySequence(std::vector<DependencyStatus> answers);
    void SetLatency(std::chrono::milliseconds latency);
    void WaitIdle();

  private:
    mutable std::mutex _mutex;
    DependencyStatus _status = DependencyStatus::Available;
    std::vector<DependencyStatus> _sequence;  // empty: _status answers every check
    int _sequenceStart = 0;                   // _checks when the sequence was set
    std::chrono::milliseconds _latency{0};
    bool _defaultApp = false;
    int _checks = 0;
    ServiceWorker _worker;
};

}  // namespace services
