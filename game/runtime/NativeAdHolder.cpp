#include "game/runtime/NativeAdHolder.h"

namespace Kivo::Runtime {

void NativeAdHolder::OnDestroy() {
    // Listeners hold panels that may outlive this view; drop them with it.
    AdLoaded.RemoveAllListeners();
    AdFailedToLoad.RemoveAllListeners();
}

}  // namespace Kivo::Runtime
