/*
 * Carries work from other threads to the main one. Post finds the current engine and appends to
 * its queue; Drain takes the whole list and runs it in order.
 */
#include "engine/time/MainThreadQueue.h"

#include "engine/core/Engine.h"
#include "engine/platform/Debug.h"

namespace engine {

std::mutex& CurrentEngineMutex();  // Engine.cpp

bool MainThreadQueue::Post(std::function<void()> work) {
    std::lock_guard lock(CurrentEngineMutex());
    Engine* engine = Engine::TryCurrent();
    if (!engine) {
        return false;
    }
    // The engine mutex is still held here, so the lock order is engine mutex first, then queue
    // mutex.
    engine->GetMainThreadQueue().Enqueue(std::move(work));
    return true;
}

void MainThreadQueue::Enqueue(std::function<void()> work) {
    if (!work) {
        return;
    }
    std::lock_guard lock(_mutex);
    _pending.push_back(std::move(work));
}

std::size_t MainThreadQueue::Drain() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(_mutex);
        // Taking the list out lets the items run without the lock; an item that calls Enqueue
        // would otherwise deadlock.
        batch.swap(_pending);
    }
    for (auto& work : batch) {
        try {
            work();
        } catch (const std::exception& exception) {
            Debug::LogException(exception);
        } catch (...) {
            Debug::LogError(
                "Work posted to the main thread threw something that is not a "
                "std::exception");
        }
    }
    return batch.size();
}

std::size_t MainThreadQueue::PendingCount() const {
    std::lock_guard lock(_mutex);
    return _pending.size();
}

}  // namespace engine
