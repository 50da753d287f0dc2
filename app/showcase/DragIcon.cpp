/*
 * Moves a UI element with the pointer by adding each drag step to its anchored position. The start
 * is stored when the drag begins; the end centres the icon on the target or restores that start,
 * and then tells the listener. Screen distances are divided by the canvas scale, because anchored
 * positions are in canvas units.
 */
#include "app/showcase/DragIcon.h"

#include "engine/ui/Canvas.h"

namespace app::showcase {

engine::RectTransform& DragIcon::Rect() const {
    return static_cast<engine::RectTransform&>(GetTransform());
}

void DragIcon::OnBeginDrag(engine::PointerEventData& /*eventData*/) {
    _startPosition = Rect().AnchoredPosition();
}

void DragIcon::OnDrag(engine::PointerEventData& eventData) {
    const engine::Canvas* canvas = Rect().RootCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    // At scale 2, a move of 30 pixels becomes 15 units; undivided, the icon would outrun the
    // finger.
    Rect().SetAnchoredPosition(Rect().AnchoredPosition() + eventData.delta / scale);
}

void DragIcon::OnEndDrag(engine::PointerEventData& /*eventData*/) {
    const engine::RectTransform* target = dropTarget.Get();
    // The icon's centre decides, not the finger's position.
    const bool dropped =
        target != nullptr && target->ContainsScreenPoint(Rect().ScreenRect().Center());
    if (dropped) {
        // Settle on the target's centre, whatever the parents of the two.
        const engine::Vector2 offset = target->ScreenRect().Center() - Rect().ScreenRect().Center();
        const engine::Canvas* canvas = Rect().RootCanvas();
        const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
        Rect().SetAnchoredPosition(Rect().AnchoredPosition() + offset / scale);
    } else {
        Rect().SetAnchoredPosition(_startPosition);
    }
    if (onDragEnded) {
        onDragEnded(dropped);
    }
}

}  // namespace app::showcase
