#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <queue>

namespace content::synth {

// Jobs with a priority on a few workers for one build; a job may add more. Run returns once
// every job has run, and rethrows the first exception a job threw (the rest are then skipped).
// Add may be called from any thread, including from a job; Run from one thread at a time.
class JobPool {
  public:
    using Job = std::function<void()>;

    // Higher `priority` runs first; among equals, the first added.
    void Add(double priority, Job job);

    // Runs every job on `threads` workers (the calling thread is one of them). With `slowed`
    // answering true, workers from `few` on wait instead of taking jobs.
    void Run(int threads, const std::function<bool()>& slowed, int few);

  private:
    struct Queued {
        double priority;
        std::uint64_t serial;
        Job job;
        // Highest priority first; among equals, the first added.
        bool operator<(const Queued& other) const {
            return priority != other.priority ? priority < other.priority : serial > other.serial;
        }
    };
    std::mutex _lock;
    std::condition_variable _wake;
    std::priority_queue<Queued> _queue;
    std::uint64_t _serial = 0;
    int _unfinished = 0;
    std::exception_ptr _error;
};

}  // namespace content::synth
