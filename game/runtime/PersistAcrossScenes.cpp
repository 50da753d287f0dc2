/*
 * Does its work once, in Awake, and keeps no state.
 */
#include "game/runtime/PersistAcrossScenes.h"

#include "engine/core/GameObject.h"

namespace Kivo::Runtime {

void PersistAcrossScenes::Awake() {
    GetGameObject().DontDestroyOnLoad();
}

}  // namespace Kivo::Runtime
