/*
 * Spreads numbered jobs over worker threads and the thread that calls Run. Run publishes the job
 * under the mutex, the threads draw indices from _next until none remain, and Run returns once
 * _finished reaches _count. The shared state holds a single run, so calls to Run must not overlap.
 */
#include "engine/render/RenderBands.h"

#include <algorithm>
#include <utility>

namespace engine {

RenderBands::RenderBands(int threads) {
    for (int i = 0; i < threads; ++i) {
        _threads.emplace_back([this] { Work(); });
    }
}

RenderBands::~RenderBands() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    for (std::thread& thread : _threads) {
        thread.join();
    }
}

int RenderBands::DefaultThreadCount() {
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    // Leaves a core for the calling thread: 8 cores give 3, and 1 gives 0, as does an unknown
    // count, which is reported as 0.
    return std::clamp(cores - 1, 0, 3);
}

void RenderBands::Run(int count, const std::function<void(int)>& job) {
    if (count <= 0) {
        return;
    }
    std::unique_lock lock(_mutex);
    _job = &job;
    _count = count;
    _next = 0;
    _finished = 0;
    _error = nullptr;
    ++_generation;
    _wake.notify_all();
    TakeJobs(lock);
    _done.wait(lock, [this] { return _finished == _count; });
    _job = nullptr;
    if (_error) {
        std::rethrow_exception(std::exchange(_error, nullptr));
    }
}

// Called with the lock held; releases it around each job.
void RenderBands::TakeJobs(std::unique_lock<std::mutex>& lock) {
    while (_job != nullptr && _next < _count) {
        const int index = _next++;
        const std::function<void(int)>& job = *_job;
        lock.unlock();
        std::exception_ptr error;
        try {
            job(index);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        // Only the first exception is kept; the remaining jobs still run, and Run rethrows it
        // afterwards.
        if (error && !_error) {
            _error = error;
        }
        if (++_finished == _count) {
            _done.notify_all();
        }
    }
}

void RenderBands::Work() {
    std::unique_lock lock(_mutex);
    // A worker that starts during a run sits it out; the calling thread takes jobs regardless.
    std::uint64_t seen = _generation;
    while (true) {
        _wake.wait(lock, [&] { return _stopping || _generation != seen; });
        if (_stopping) {
            return;
        }
        seen = _generation;
        TakeJobs(lock);
    }
}

}  // namespace engine
