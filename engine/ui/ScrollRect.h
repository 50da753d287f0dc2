#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "engine/ui/PointerHandlers.h"
#include "engine/ui/Selectable.h"

namespace engine {

class RectTransform;

// A list view: `content` (a child of `viewport`, which defaults to this object's rect) moves
// with the pointer while dragged and with the mouse wheel, and is always held inside the
// viewport: its top never comes below the viewport's top and, when it is taller than the
// viewport, its bottom never above the viewport's bottom. Vertical by default. The viewport
// should carry a RectMask so the rest of the list is clipped. onValueChanged gets the
// normalized position (1 = top, 0 = bottom). Main thread only.
class ScrollRect : public Selectable,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
  public:
    Event<Vector2> onValueChanged;

    [[nodiscard]] RectTransform* Content() const { return _content.Get(); }
    void SetContent(RectTransform* content) { _content = Ref<RectTransform>(content); }
    // This object's rect when none is set.
    [[nodiscard]] RectTransform* Viewport() const;
    void SetViewport(RectTransform* viewport) { _viewport = Ref<RectTransform>(viewport); }
    [[nodiscard]] bool Vertical() const { return _vertical; }
    void SetVertical(bool vertical) { _vertical = vertical; }
    [[nodiscard]] bool Horizontal() const { return _horizontal; }
    void SetHorizontal(bool horizontal) { _horizontal = horizontal; }
    // Canvas units moved per wheel notch.
    [[nodiscard]] float ScrollSensitivity() const { return _scrollSensitivity; }
    void SetScrollSensitivity(float units) { _scrollSensitivity = units; }

    // 1 with the content's top at the viewport's top, 0 with its bottom at the viewport's
    // bottom; 1 when the content fits. Setting it is clamped to 0..1.
    [[nodiscard]] float VerticalNormalizedPosition() const;
    void SetVerticalNormalizedPosition(float position);
    [[nodiscard]] float HorizontalNormalizedPosition() const;
    void SetHorizontalNormalizedPosition(float position);
    [[nodiscard]] bool IsDragging() const { return _dragging; }

    // Moves the content by `delta` canvas units along the enabled axes, then clamps.
    void ScrollBy(Vector2 delta);

    void OnBeginDrag(PointerEventData& eventData) override;
    void OnDrag(PointerEventData& eventData) override;
    void OnEndDrag(PointerEventData& eventData) override;
    void OnScroll(PointerEventData& eventData) override;

  protected:
    void LateUpdate() override;

  private:
    // Content bounds in viewport space.
    [[nodiscard]] Rect ContentBounds() const;
    void Clamp();

    Ref<RectTransform> _content;
    Ref<RectTransform> _viewport;
    bool _vertical = true;
    bool _horizontal = false;
    float _scrollSensitivity = 60.0f;
    bool _dragging = false;
};

}  // namespace engine
