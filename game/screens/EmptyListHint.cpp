/*
 * Recounts the list's live rows each frame and switches the hint only when its state differs from
 * the result.
 */
#include "game/screens/EmptyListHint.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace Kivo::Runtime {

void EmptyListHint::Update() {
    const engine::Transform* rows = list.Get();
    engine::GameObject* shown = hint.Get();
    if (rows == nullptr || shown == nullptr) {
        return;
    }
    bool empty = true;
    for (std::size_t i = 0; i < rows->ChildCount() && empty; ++i) {
        // A row being destroyed can still be among the children, so it counts as gone. The loop
        // ends at the first live row.
        const engine::GameObject& row = rows->GetChild(i).GetGameObject();
        empty = !row.ActiveSelf() || row.IsBeingDestroyed();
    }
    if (shown->ActiveSelf() != empty) {
        shown->SetActive(empty);
    }
}

}  // namespace Kivo::Runtime
