#pragma once

#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {

// A small fixed pool of threads that the software renderer hands bands of rows to. Started once
// with its owner; Run gives out the jobs 0..count-1 to the workers and the calling thread and
// returns when all are done, so nothing runs outside a Run. Main thread only (the owner's).
class RenderBands {
  public:
    // `threads` workers besides the caller (0: Run does everything on the caller).
    explicit RenderBands(int threads);
    ~RenderBands();
    RenderBands(const RenderBands&) = delete;
    RenderBands& operator=(const RenderBands&) = delete;

    [[nodiscard]] int ThreadCount() const { return static_cast<int>(_threads.size()); }
    // Runs job(i) once for every i in [0, count). A job that throws is rethrown here after the
    // others have finished.
    void Run(int count, const std::function<void(int)>& job);

    // Workers worth starting on this machine: a few, leaving cores to the audio and the rest.
    [[nodiscard]] static int DefaultThreadCount();

  private:
    void Work();
    void TakeJobs(std::unique_lock<std::mutex>& lock);

    std::mutex _mutex;
    std::condition_variable _wake;
    std::condition_variable _done;
    std::vector<std::thread> _threads;
    const std::function<void(int)>* _job = nullptr;
    int _count = 0;
    int _next = 0;
    int _finished = 0;
    std::uint64_t _generation = 0;
    bool _stopping = false;
    std::exception_ptr _error;
};

}  // namespace engine
