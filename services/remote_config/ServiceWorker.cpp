/*
 * Runs delayed jobs one at a time on a single thread that the first Run starts. Callers add jobs
 * under the mutex and signal _wake; the loop picks the job due first, runs it with the mutex
 * released, and signals _idle once nothing is left.
 */
#include "services/remote_config/ServiceWorker.h"

#include <algorithm>

namespace services {

// The flag is set under the lock so the loop cannot miss it between its check and its wait. The
// join comes after the unlock because the loop needs the mutex to leave. A job already running is
// finished first, so a job must not destroy its own worker.
ServiceWorker::~ServiceWorker() {
    {
        std::lock_guard lock(_mutex);
        _stop = true;
        _jobs.clear();
    }
    _wake.notify_all();
    if (_thread.joinable()) {
        _thread.join();
    }
}

void ServiceWorker::Run(Duration delay, std::function<void()> job) {
    {
        std::lock_guard lock(_mutex);
        _jobs.push_back({std::chrono::steady_clock::now() + delay, _nextOrder++, std::move(job)});
        // A thread started here waits for the mutex in Loop until this block ends.
        if (!_thread.joinable()) {
            _thread = std::thread([this] { Loop(); });
        }
    }
    _wake.notify_all();
}

void ServiceWorker::WaitIdle() {
    std::unique_lock lock(_mutex);
    _idle.wait(lock, [this] { return (_jobs.empty() && !_running) || _stop; });
}

std::size_t ServiceWorker::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _jobs.size() + (_running ? 1 : 0);
}

void ServiceWorker::Loop() {
    std::unique_lock lock(_mutex);
    while (!_stop) {
        if (_jobs.empty()) {
            _idle.notify_all();
            _wake.wait(lock, [this] { return _stop || !_jobs.empty(); });
            continue;
        }
        // Equal due times fall back to the order of the Run calls.
        auto next = std::min_element(_jobs.begin(), _jobs.end(), [](const Job& a, const Job& b) {
            return a.due != b.due ? a.due < b.due : a.order < b.order;
        });
        if (next->due > std::chrono::steady_clock::now()) {
            // Woken early by a new job or the stop; the earliest job is picked again then.
            _wake.wait_until(lock, next->due);
            continue;
        }
        // Moved out and erased before unlocking, since a Run during the job may reallocate the
        // vector. _running then keeps WaitIdle waiting although the list may be empty.
        std::function<void()> work = std::move(next->work);
        _jobs.erase(next);
        _running = true;
        lock.unlock();
        work();
        lock.lock();
        _running = false;
    }
    _idle.notify_all();
}

}  // namespace services
