/*
 * Simulates a store's review flow in two steps: a request hands out a numbered token, and a launch
 * spends it and shows the review sheet. Both return a task at once and end it from the worker
 * after the set latency. Errors travel as codes inside a completed task, not as faults. The
 * tokens, counters and settings are shared under one mutex, and each job carries copies of what it
 * needs.
 */
#include "services/review/ReviewService.h"

#include <memory>

#include <nlohmann/json.hpp>

#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/time/MainThreadQueue.h"
#include "services/review/ReviewSheet.h"

namespace services {

namespace {

// Built on first use and never left empty, so Instance can dereference it without a check.
std::unique_ptr<ReviewService>& Slot() {
    static std::unique_ptr<ReviewService> service = std::make_unique<ReviewService>();
    return service;
}

constexpr std::uint64_t SettingsLimit = 64 * 1024;

}  // namespace

ReviewService& ReviewService::Instance() {
    return *Slot();
}

// The new service is built before the old one is destroyed. References from an earlier Instance
// call end here.
void ReviewService::ResetInstance() {
    Slot() = std::make_unique<ReviewService>();
}

void ReviewService::ApplySettingsFile() {
    const auto path = engine::DataFolder::File(SettingsFile);
    if (!engine::FileSystem::Exists(path)) {
        return;
    }
    auto text = engine::FileSystem::ReadAll(path, SettingsLimit);
    if (!text) {
        engine::Debug::LogWarning(std::string(SettingsFile) +
                                  " was not read: " + text.Error().Message());
        return;
    }
    // With exceptions off, bad JSON gives a discarded value, which is not an object, so the check
    // below covers both cases.
    const auto json = nlohmann::json::parse(text.Value(), nullptr, false);
    if (!json.is_object()) {
        engine::Debug::LogWarning(std::string(SettingsFile) +
                                  " is not a JSON object; the review service keeps its settings");
        return;
    }
    // Locked only after the file has been read. A key that is missing or of the wrong type leaves
    // its setting as it was.
    std::lock_guard lock(_mutex);
    if (auto it = json.find("request_error"); it != json.end() && it->is_number_integer()) {
        _requestError = it->get<int>();
    }
    if (auto it = json.find("launch_error"); it != json.end() && it->is_number_integer()) {
        _launchError = it->get<int>();
    }
    // The unsigned check refuses a negative latency such as -5.
    if (auto it = json.find("latency_ms"); it != json.end() && it->is_number_unsigned()) {
        _latency = std::chrono::milliseconds(it->get<std::uint32_t>());
    }
}

ServiceTask<ReviewRequestResult> ReviewService::RequestReviewFlow() {
    // Read again on each request, so an edited file takes effect without a restart, and values in
    // it override those from the setters. It takes _mutex itself, so it must run before the lock
    // below.
    ApplySettingsFile();
    ServiceTask<ReviewRequestResult> task;
    ReviewRequestResult result;
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(_mutex);
        ++_requests;
        result.error = _requestError;
        if (result.error == ReviewError::NoError) {
            // A token is issued only on success, so a failed request leaves nothing to launch.
            result.info.id = _nextToken++;
            _issued.insert(result.info.id);
        }
        latency = _latency;
    }
    _worker.Run(latency, [task, result]() mutable { task.Complete(result); });
    return task;
}

ServiceTask<int> ReviewService::LaunchReviewFlow(ReviewInfo info) {
    ServiceTask<int> task;
    int error = ReviewError::NoError;
    std::chrono::milliseconds latency;
    {
        std::lock_guard lock(_mutex);
        ++_launches;
        // Erasing spends the token: the first launch with id 7 finds it, and a second one gets
        // InvalidRequest. An unknown id takes precedence over the configured launch error, and a
        // configured error still uses up the token.
        error = _issued.erase(info.id) == 0 ? ReviewError::InvalidRequest : _launchError;
        latency = _latency;
    }
    // A shared handle, so the closure on the main thread can count the sheet without touching this
    // service, which may be gone by then.
    std::shared_ptr<int> sheets = _sheets;
    _worker.Run(latency, [task, error, sheets]() mutable {
        if (error == ReviewError::NoError) {
            // The sheet is engine UI: it is built on the main thread, before the game hears
            // that the launch is over.
            const bool posted = engine::MainThreadQueue::Post([task, sheets]() mutable {
                ReviewSheet::Show();
                ++*sheets;
                task.Complete(ReviewError::NoError);
            });
            // The closure will not run in this case, so the task is ended here; otherwise its
            // caller would wait forever.
            if (!posted) {
                task.Complete(ReviewError::InternalError);
            }
            return;
        }
        task.Complete(error);
    });
    return task;
}

void ReviewService::SetRequestError(int error) {
    std::lock_guard lock(_mutex);
    _requestError = error;
}

void ReviewService::SetLaunchError(int error) {
    std::lock_guard lock(_mutex);
    _launchError = error;
}

void ReviewService::SetLatency(std::chrono::milliseconds latency) {
    std::lock_guard lock(_mutex);
    _latency = latency;
}

// Covers the worker only: a sheet posted to the main-thread queue may not have been shown yet.
void ReviewService::WaitIdle() {
    _worker.WaitIdle();
}

int ReviewService::RequestCount() const {
    std::lock_guard lock(_mutex);
    return _requests;
}

int ReviewService::LaunchCount() const {
    std::lock_guard lock(_mutex);
    return _launches;
}

// The count is raised on the main thread without the mutex, so read it from there.
int ReviewService::SheetsShown() const {
    return *_sheets;
}

}  // namespace services
