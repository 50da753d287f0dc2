#pragma once

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/time/MainThreadQueue.h"

namespace services {

// How an asynchronous service call ended.
enum class TaskState { Running, Completed, Faulted, Canceled };

// The shared end of one asynchronous service call: the service's thread completes it, the game
// reads it. Result is what the call produced (void-like calls use bool). Any thread; the
// continuations it runs go to the main-thread queue.
template <class Result>
class ServiceTask {
  public:
    ServiceTask() : _state(std::make_shared<Shared>()) {}

    [[nodiscard]] TaskState State() const {
        std::lock_guard lock(_state->mutex);
        return _state->state;
    }
    [[nodiscard]] bool IsDone() const { return State() != TaskState::Running; }
    [[nodiscard]] bool IsFaulted() const { return State() == TaskState::Faulted; }
    [[nodiscard]] bool IsCanceled() const { return State() == TaskState::Canceled; }
    // The value of a completed call; empty while running or when it did not complete.
    [[nodiscard]] std::optional<Result> Value() const {
        std::lock_guard lock(_state->mutex);
        return _state->value;
    }
    [[nodiscard]] std::string Error() const {
        std::lock_guard lock(_state->mutex);
        return _state->error;
    }

    // Runs `continuation` on the main thread (through the engine's queue) once the call has
    // ended; at once-posted when it has ended already. Dropped when no Engine is alive then.
    void ContinueWithOnMainThread(std::function<void(const ServiceTask&)> continuation) const {
        bool done = false;
        {
            std::lock_guard lock(_state->mutex);
            done = _state->state != TaskState::Running;
            if (!done) {
                _state->continuations.push_back(std::move(continuation));
                return;
            }
        }
        Post(*this, std::move(continuation));
    }

    // Service side: end the call once; later calls are ignored.
    void Complete(Result value) { Finish(TaskState::Completed, std::move(value), {}); }
    void Fault(std::string error) { Finish(TaskState::Faulted, std::nullopt, std::move(error)); }
    void Cancel() { Finish(TaskState::Canceled, std::nullopt, {}); }

  private:
    struct Shared {
        mutable std::mutex mutex;
        TaskState state = TaskState::Running;
        std::optional<Result> value;
        std::string error;
        std::vector<std::function<void(const ServiceTask&)>> continuations;
    };

    static void Post(const ServiceTask& task, std::function<void(const ServiceTask&)> work) {
        engine::MainThreadQueue::Post([task, work = std::move(work)] { work(task); });
    }

    void Finish(TaskState state, std::optional<Result> value, std::string error) {
        std::vector<std::function<void(const ServiceTask&)>> waiting;
        {
            std::lock_guard lock(_state->mutex);
            if (_state->state != TaskState::Running) {
                return;
            }
            _state->state = state;
            _state->value = std::move(value);
            _state->error = std::move(error);
            waiting.swap(_state->continuations);
        }
        for (auto& continuation : waiting) {
            Post(*this, std::move(continuation));
        }
    }

    std::shared_ptr<Shared> _state;
};

}  // namespace services
