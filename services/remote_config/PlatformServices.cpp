#include "services/remote_config/PlatformServices.h"

#include <memory>

namespace services {

namespace {

std::mutex instanceMutex;
std::unique_ptr<PlatformServices> currentInstance;

}  // namespace

std::string ToString(DependencyStatus status) {
    switch (status) {
        case DependencyStatus::Available:
            return "Available";
        case DependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case DependencyStatus::UnavailableInvalid:
            return "UnavailableInvalid";
        case DependencyStatus::UnavailableMissing:
            return "UnavailableMissing";
        case DependencyStatus::UnavailablePermission:
            return "UnavailablePermission";
        case DependencyStatus::UnavailableUpdateRequired:
            return "UnavailableUpdateRequired";
        case DependencyStatus::UnavailableUpdating:
            return "UnavailableUpdating";
        case DependencyStatus::UnavailableOther:
            return "UnavailableOther";
    }
    return "Unknown(" + std::to_string(static_cast<int>(status)) + ")";
}

PlatformServices& PlatformServices::Instance() {
    std::lock_guard lock(instanceMutex);
    if (!currentInstance) {
        currentInstance = std::make_unique<PlatformServices>();
    }
    return *currentInstance;
}

void PlatformServices::ResetInstance() {
    std::unique_ptr<PlatformServices> old;
    std::lock_guard lock(instanceMutex);
    old = std::move(currentInstance);
}

ServiceTask<DependencyStatus> PlatformServices::CheckAndFixDependenciesAsync() {
    ServiceTask<DependencyStatus> task;
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(_mutex);
        latency = _latency;
        ++_checks;
    }
    // The status is read when the check answers, so a change of availability in between counts.
    _worker.Run(latency, [this, task]() mutable {
        DependencyStatus status;
        {
            std::lock_guard lock(_mutex);
            status = _status;
        }
        task.Complete(status);
    });
    return task;
}

void PlatformServices::TouchDefaultApp() {
    std::lock_guard lock(_mutex);
    _defaultApp = true;
}

bool PlatformServices::HasDefaultApp() const {
    std::lock_guard lock(_mutex);
    return _defaultApp;
}

int PlatformServices::CheckCount() const {
    std::lock_guard lock(_mutex);
    return _checks;
}

void PlatformServices::SetAvailability(DependencyStatus status) {
    std::lock_guard lock(_mutex);
    _status = status;
}

void PlatformServices::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(_mutex);
    _latency = latency;
}

void PlatformServices::WaitIdle() {
    _worker.WaitIdle();
}

}  // namespace services
