#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <vector>

namespace engine {

// Work handed to the main thread by other threads (service callbacks, loaders). Post may be
// called from any thread; the Engine drains the queue once per frame, right after advancing
// its clocks. Work posted while draining runs in the next frame.
class MainThreadQueue {
  public:
    // Posts to the current Engine's queue. Returns false (and drops the work) when no Engine
    // exists. Any thread.
    static bool Post(std::function<void()> work);

    // Any thread.
    void Enqueue(std::function<void()> work);
    // Main thread: runs what was queued before this call, in order; returns how many ran. An
    // exception from one item is logged and the rest still run.
    std::size_t Drain();
    [[nodiscard]] std::size_t PendingCount() const;

  private:
    mutable std::mutex _mutex;
    std::vector<std::function<void()>> _pending;
};

}  // namespace engine
