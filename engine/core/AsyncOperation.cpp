/*
 * Keeps the callbacks of a pending load until Complete runs them in the order they were added.
 */
#include "engine/core/AsyncOperation.h"

#include "engine/core/EngineInternals.h"

namespace engine {

void AsyncOperation::OnCompleted(std::function<void(AsyncOperation&)> callback) {
    if (!callback) {
        return;
    }
    if (_isDone) {
        detail::CallGuarded([&] { callback(*this); });
        return;
    }
    _completed.push_back(std::move(callback));
}

void AsyncOperation::Complete() {
    _progress = 1.0f;
    // Set before the loop, so a callback that registers another gets it run at once.
    _isDone = true;
    auto callbacks = std::move(_completed);
    _completed.clear();
    for (auto& callback : callbacks) {
        detail::CallGuarded([&] { callback(*this); });
    }
}

}  // namespace engine
