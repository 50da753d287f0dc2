#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "engine/audio/AudioThread.h"

namespace engine {

// Lets the main thread know when audio-thread work that may still hold an old pointer or read an
// old flag has ended. The audio thread brackets each pass of the work with Enter() and Leave()
// (the count is odd in between); the main thread publishes the new value first, then calls
// WaitForPass(), which returns at once when no pass runs and otherwise once that pass has left.
// A pass that begins after the publication already sees the new value, so one pass is the most
// it waits for (about one buffer).
class RenderEpoch {
  public:
    // Audio thread; lock-free, never blocks. A pass also marks its thread as the audio thread.
    void Enter() noexcept {
        AudioThread::Enter();
        _count.fetch_add(1, std::memory_order_seq_cst);
    }
    void Leave() noexcept {
        _count.fetch_add(1, std::memory_order_seq_cst);
        AudioThread::Leave();
    }

    // Main thread, after the new value is stored (seq_cst). Yields while it waits.
    void WaitForPass() const noexcept {
        const std::uint64_t seen = _count.load(std::memory_order_seq_cst);
        if (seen % 2 == 1) {
            while (_count.load(std::memory_order_seq_cst) == seen) {
                std::this_thread::yield();
            }
        }
    }

  private:
    std::atomic<std::uint64_t> _count{0};
};

}  // namespace engine
