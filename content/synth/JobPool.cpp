/*
 * Runs queued jobs on the calling thread and up to threads - 1 helpers until none is queued or
 * running. One lock guards the queue, the unfinished count and the first exception. It is released
 * while a job runs, so a job may Add more, and its own count keeps the workers waiting for them.
 */
#include "content/synth/JobPool.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace content::synth {

void JobPool::Add(double priority, Job job) {
    {
        std::lock_guard guard(_lock);
        _queue.push(Queued{priority, _serial++, std::move(job)});
        ++_unfinished;
    }
    _wake.notify_one();
}

void JobPool::Run(int threads, const std::function<bool()>& slowed, int few) {
    auto work = [this, &slowed, few](int index) {
        std::unique_lock guard(_lock);
        while (true) {
            // slowed is called with the lock held, so it must not call Add. Held-back workers ask
            // again after about 2 ms.
            if (index >= few && slowed && slowed()) {
                _wake.wait_for(guard, std::chrono::milliseconds(2),
                               [this] { return _unfinished == 0; });
                if (_unfinished == 0) {
                    return;
                }
                continue;
            }
            _wake.wait(guard, [this] { return !_queue.empty() || _unfinished == 0; });
            if (_queue.empty()) {
                return;
            }
            Job job = std::move(const_cast<Queued&>(_queue.top()).job);
            _queue.pop();
            // After a failure the remaining jobs are taken but not run, so the count still reaches
            // zero.
            const bool skip = _error != nullptr;
            guard.unlock();
            if (!skip) {
                try {
                    job();
                } catch (...) {
                    std::lock_guard failed(_lock);
                    if (_error == nullptr) {
                        _error = std::current_exception();
                    }
                }
            }
            job = nullptr;
            guard.lock();
            if (--_unfinished == 0) {
                _wake.notify_all();
            }
        }
    };
    {
        std::vector<std::jthread> pool;
        pool.reserve(static_cast<std::size_t>(std::max(threads - 1, 0)));
        for (int t = 1; t < threads; ++t) {
            pool.emplace_back(work, t);
        }
        work(0);
    }
    // Needs no lock: leaving the block above has joined the helpers.
    if (_error != nullptr) {
        std::rethrow_exception(_error);
    }
}

}  // namespace content::synth
