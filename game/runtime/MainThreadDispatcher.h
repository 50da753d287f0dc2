#pragma once

#include "engine/time/Routine.h"
#include "game/runtime/Singleton.h"

namespace Kivo::Runtime {

// Runs routines handed over from anywhere on an object of its own that survives scene
// changes. Enqueue may be called from any thread; the routine starts in the next frame.
class MainThreadDispatcher : public Singleton<MainThreadDispatcher> {
  public:
    static void Enqueue(engine::Routine routine);
};

}  // namespace Kivo::Runtime
