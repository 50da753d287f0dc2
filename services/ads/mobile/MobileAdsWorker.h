#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace services {

// The mobile ads SDK's own thread: runs posted events one after another, in the order they
// were posted. The thread starts with the first event and is joined on destruction; events
// still waiting then are dropped. Any thread.
class MobileAdsWorker {
  public:
    MobileAdsWorker() = default;
    ~MobileAdsWorker();
    MobileAdsWorker(const MobileAdsWorker&) = delete;
    MobileAdsWorker& operator=(const MobileAdsWorker&) = delete;

    void Post(std::function<void()> event);
    // Blocks until nothing is waiting or running. Never call it from the worker itself.
    void WaitIdle();
    [[nodiscard]] bool IsWorkerThread() const;

  private:
    void Loop();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _idle;
    std::deque<std::function<void()>> _events;
    bool _running = false;  // an event is being run outside the lock
    bool _stop = false;
    std::thread _thread;
};

}  // namespace services
