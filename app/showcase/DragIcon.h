#pragma once

#include <functional>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/RectTransform.h"

namespace app::showcase {

// A UI element that follows the finger while dragged and, when let go over `dropTarget`,
// reports the drop; anywhere else it goes back to where the drag began. Main thread.
class DragIcon : public engine::Component,
                 public engine::IBeginDragHandler,
                 public engine::IDragHandler,
                 public engine::IEndDragHandler {
  public:
    engine::Ref<engine::RectTransform> dropTarget;
    // Called at the end of every drag: true when it ended over the drop target.
    std::function<void(bool dropped)> onDragEnded;

    void OnBeginDrag(engine::PointerEventData& eventData) override;
    void OnDrag(engine::PointerEventData& eventData) override;
    void OnEndDrag(engine::PointerEventData& eventData) override;

  private:
    [[nodiscard]] engine::RectTransform& Rect() const;

    engine::Vector2 _startPosition;
};

}  // namespace app::showcase
