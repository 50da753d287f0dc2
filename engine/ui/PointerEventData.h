#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace engine {

// One pointer's event as handlers receive it. Positions and deltas are screen pixels with the
// origin at the bottom-left and y up, so dividing a delta by the canvas scale factor gives
// canvas units. The mouse is pointer -1, touches are their finger ids (0, 1, ...).
struct PointerEventData {
    int pointerId = -1;
    Vector2 position;
    // Movement since the previous drag event of this press (the first drag event carries all
    // of the movement since the press, so the drag threshold loses nothing).
    Vector2 delta;
    Vector2 pressPosition;
    // Wheel notches this frame; y > 0 scrolls up (away from the user).
    Vector2 scrollDelta;
    bool dragging = false;
    // The object under the pointer (the top-most hit graphic's), the one that took the press,
    // and the one being dragged.
    Ref<GameObject> pointerCurrentRaycast;
    Ref<GameObject> pointerPress;
    Ref<GameObject> pointerDrag;
};

}  // namespace engine
