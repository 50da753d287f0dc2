/*
 * Simulates a dependency check that answers later. CheckAndFixDependenciesAsync reads the latency
 * and any planned answer under _mutex, then gives the worker a job that completes the task already
 * returned to the caller. The setters shape the answers, and WaitIdle waits on the worker.
 * instanceMutex covers creating and replacing the shared instance, while _mutex covers the state
 * inside one.
 */
#include "services/remote_config/PlatformServices.h"

#include <algorithm>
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
    // Reached for a number outside the enumerators: a status cast from 42 gives Unknown(42).
    return "Unknown(" + std::to_string(static_cast<int>(status)) + ")";
}

std::optional<DependencyStatus> DependencyStatusFromName(std::string_view name) {
    // Tries each code through ToString, so the names are spelled in one place. This relies on the
    // codes running without gaps from 0 to UnavailableOther; a status added after that one would
    // not be found.
    for (int code = 0; code <= static_cast<int>(DependencyStatus::UnavailableOther); ++code) {
        const auto status = static_cast<DependencyStatus>(code);
        if (ToString(status) == name) {
            return status;
        }
    }
    return std::nullopt;
}

PlatformServices& PlatformServices::Instance() {
    std::lock_guard lock(instanceMutex);
    if (!currentInstance) {
        currentInstance = std::make_unique<PlatformServices>();
    }
    return *currentInstance;
}

// References obtained from Instance() end here; the next call to Instance() builds a new object
// with default settings.
void PlatformServices::ResetInstance() {
    // Declared before the lock and so destroyed after it: the old object and its worker are torn
    // down with instanceMutex free.
    std::unique_ptr<PlatformServices> old;
    std::lock_guard lock(instanceMutex);
    old = std::move(currentInstance);
}

ServiceTask<DependencyStatus> PlatformServices::CheckAndFixDependenciesAsync() {
    ServiceTask<DependencyStatus> task;
    std::chrono::milliseconds latency;
    std::optional<DependencyStatus> planned;
    {
        std::lock_guard lock(_mutex);
        latency = _latency;
        if (!_sequence.empty()) {
            // Counts checks since the sequence was set. With two answers set after 3 checks, the
            // next two get indexes 0 and 1, and the one after gets 2, which is held at 1.
            const auto index = static_cast<std::size_t>(_checks - _sequenceStart);
            planned = _sequence[std::min(index, _sequence.size() - 1)];
        }
        // Counts checks started, whether or not they have answered.
        ++_checks;
    }
    // Without a planned answer the status is read when the check answers, so a change of
    // availability in between counts.
    _worker.Run(latency, [this, task, planned]() mutable {
        // The job uses this object. _worker is its last member and so is destroyed first, while
        // _mutex and _status still exist.
        DependencyStatus status;
        {
            std::lock_guard lock(_mutex);
            status = planned.value_or(_status);
        }
        // Completed outside the lock, so code that reacts to the answer can call back into this
        // object.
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
    // A leftover sequence would take precedence over the new status. Checks already started keep
    // the planned answer they copied.
    _sequence.clear();
}

void PlatformServices::SetAvailabilitySequence(std::vector<DependencyStatus> answers) {
    std::lock_guard lock(_mutex);
    // Makes an empty sequence mean Available, even after an earlier SetAvailability with another
    // status.
    _status = DependencyStatus::Available;
    _sequence = std::move(answers);
    _sequenceStart = _checks;
}

void PlatformServices::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(_mutex);
    // Applies to checks started from now on, as each one copies the latency at its start.
    _latency = latency;
}

void PlatformServices::WaitIdle() {
    _worker.WaitIdle();
}

}  // namespace services
