#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace services {

// The background thread of one simulated service: jobs run in the order of their due time
// (real time; a latency of zero runs them as soon as the thread gets to them). The thread starts
// on the first job and is joined on destruction; jobs still waiting then are dropped. Any thread.
class ServiceWorker {
  public:
    using Duration = std::chrono::steady_clock::duration;

    ServiceWorker() = default;
    ~ServiceWorker();
    ServiceWorker(const ServiceWorker&) = delete;
    ServiceWorker& operator=(const ServiceWorker&) = delete;

    void Run(Duration delay, std::function<void()> job);
    // Blocks until no job is waiting or running (tests; call it after setting short latencies).
    void WaitIdle();
    [[nodiscard]] std::size_t PendingCount() const;

  private:
    struct Job {
        std::chrono::steady_clock::time_point due;
        std::uint64_t order;
        std::function<void()> work;
    };

    void Loop();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::vector<Job> _jobs;
    std::uint64_t _nextOrder = 0;
    bool _running = false;  // a job is being run outside the lock
    bool _stop = false;
    std::thread _thread;
};

}  // namespace services
