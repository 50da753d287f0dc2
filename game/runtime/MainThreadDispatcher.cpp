#include "game/runtime/MainThreadDispatcher.h"

#include <memory>

#include "engine/time/MainThreadQueue.h"

namespace Kivo::Runtime {

void MainThreadDispatcher::Enqueue(engine::Routine routine) {
    // std::function needs a copyable callable; the routine itself is move-only.
    auto shared = std::make_shared<engine::Routine>(std::move(routine));
    bool posted =
        engine::MainThreadQueue::Post([shared] { Instance().StartCoroutine(std::move(*shared)); });
    if (!posted) {
        engine::Debug::LogWarning("MainThreadDispatcher: no engine is running; routine dropped");
    }
}

}  // namespace Kivo::Runtime
