/*
 * Moves a content rectangle behind a viewport and pulls it back when it would leave a gap at an
 * edge. Drag, wheel and the normalized-position setters end in ScrollBy, which shifts the anchored
 * position, clamps it and reports a real change. Clamp measures the content in the viewport's own
 * space through ContentBounds. LateUpdate clamps again without raising onValueChanged.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

RectTransform* ScrollRect::Viewport() const {
    if (RectTransform* viewport = _viewport.Get()) {
        return viewport;
    }
    return RectTransform::Of(GetGameObject());
}

// Maps the content's four corners through the inverse of the viewport's matrix and takes their
// extremes, so a turned content still gets an upright box. The content is dereferenced unchecked:
// callers must test _content first.
Rect ScrollRect::ContentBounds() const {
    const RectTransform* content = _content.Get();
    const RectTransform* viewport = Viewport();
    const Matrix4x4 toViewport = viewport->CanvasMatrix().Inverse();
    const auto corners = content->GetWorldCorners();
    Vector2 low{corners[0].x, corners[0].y};
    Vector2 high = low;
    // The starting low and high are not yet in viewport space. The first converted corner replaces
    // them, since merging with them could stretch the box.
    bool first = true;
    for (const Vector3& corner : corners) {
        const Vector3 local = toViewport.MultiplyPoint(corner);
        if (first) {
            low = high = {local.x, local.y};
            first = false;
        }
        low = {std::min(low.x, local.x), std::min(low.y, local.y)};
        high = {std::max(high.x, local.x), std::max(high.y, local.y)};
    }
    return Rect::MinMax(low.x, low.y, high.x, high.y);
}

namespace {

// Offset that brings [low, high] inside [viewLow, viewHigh]; a short range sits at the high
// edge (the top of a vertical list) when alignHigh, else at the low edge.
float ClampOffset(float low, float high, float viewLow, float viewHigh, bool alignHigh) {
    // With a view of 0..100, the range 20..60 fits: alignHigh gives 40 (moving it to 60..100),
    // otherwise the result is -20 (0..40).
    if (high - low <= viewHigh - viewLow) {
        return alignHigh ? viewHigh - high : viewLow - low;
    }
    // A longer range can leave a gap at one edge at most. Against 0..100, the range -150..80 gets
    // 20 and 10..250 gets -10.
    if (high < viewHigh) {
        return viewHigh - high;
    }
    if (low > viewLow) {
        return viewLow - low;
    }
    return 0.0f;
}

}  // namespace

void ScrollRect::Clamp() {
    RectTransform* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    const Rect bounds = ContentBounds();
    const Rect view = Viewport()->GetRect();
    Vector2 offset;
    // Only the axes that scroll are held; a fixed axis keeps its authored place.
    if (_vertical) {
        offset.y = ClampOffset(bounds.YMin(), bounds.YMax(), view.YMin(), view.YMax(), true);
    }
    if (_horizontal) {
        offset.x = ClampOffset(bounds.XMin(), bounds.XMax(), view.XMin(), view.XMax(), false);
    }
    if (offset.x != 0.0f || offset.y != 0.0f) {
        // The content is a child of the viewport, so an offset measured in viewport space can be
        // added to its anchored position.
        content->SetAnchoredPosition(content->AnchoredPosition() + offset);
    }
}

void ScrollRect::ScrollBy(Vector2 delta) {
    RectTransform* content = _content.Get();
    if (content == nullptr) {
        return;
    }
    if (!_vertical) {
        delta.y = 0.0f;
    }
    if (!_horizontal) {
        delta.x = 0.0f;
    }
    const Vector2 before = content->AnchoredPosition();
    content->SetAnchoredPosition(before + delta);
    Clamp();
    // Compared after the clamp, so a pull past the edge that Clamp fully undoes raises no event.
    if (content->AnchoredPosition() != before) {
        onValueChanged.Invoke({HorizontalNormalizedPosition(), VerticalNormalizedPosition()});
    }
}

float ScrollRect::VerticalNormalizedPosition() const {
    if (_content.Get() == nullptr) {
        return 1.0f;
    }
    const Rect bounds = ContentBounds();
    const Rect view = Viewport()->GetRect();
    const float hidden = bounds.height - view.height;
    if (hidden <= 0.0f) {
        return 1.0f;
    }
    // Share of the hidden height that lies below the view. Content at -60..140 in a view of 0..100
    // hides 100 units and gives 0.6.
    return Mathf::Clamp01((view.YMin() - bounds.YMin()) / hidden);
}

void ScrollRect::SetVerticalNormalizedPosition(float position) {
    if (_content.Get() == nullptr) {
        return;
    }
    const Rect bounds = ContentBounds();
    const Rect view = Viewport()->GetRect();
    const float hidden = bounds.height - view.height;
    if (hidden <= 0.0f) {
        return;
    }
    // Inverse of the getter: position 0.6 with 100 hidden units and the view's bottom at 0 puts
    // the content's bottom at -60.
    const float targetBottom = view.YMin() - Mathf::Clamp01(position) * hidden;
    const bool vertical = _vertical;
    // ScrollBy zeroes the delta of a disabled axis, so the flag is raised for this call and then
    // put back. Code can thus position a list the player cannot scroll that way.
    _vertical = true;
    ScrollBy({0.0f, targetBottom - bounds.YMin()});
    _vertical = vertical;
}

float ScrollRect::HorizontalNormalizedPosition() const {
    if (_content.Get() == nullptr) {
        return 0.0f;
    }
    const Rect bounds = ContentBounds();
    const Rect view = Viewport()->GetRect();
    const float hidden = bounds.width - view.width;
    if (hidden <= 0.0f) {
        // Content that fits reports 0, the left end, matching the low-edge alignment Clamp gives
        // this axis.
        return 0.0f;
    }
    return Mathf::Clamp01((view.XMin() - bounds.XMin()) / hidden);
}

void ScrollRect::SetHorizontalNormalizedPosition(float position) {
    if (_content.Get() == nullptr) {
        return;
    }
    const Rect bounds = ContentBounds();
    const Rect view = Viewport()->GetRect();
    const float hidden = bounds.width - view.width;
    if (hidden <= 0.0f) {
        return;
    }
    const float targetLeft = view.XMin() - Mathf::Clamp01(position) * hidden;
    const bool horizontal = _horizontal;
    _horizontal = true;
    ScrollBy({targetLeft - bounds.XMin(), 0.0f});
    _horizontal = horizontal;
}

void ScrollRect::OnBeginDrag(PointerEventData& eventData) {
    (void)eventData;
    // Decided once per drag: a drag begun while the control was not interactable stays ignored
    // even if it becomes interactable midway.
    _dragging = IsInteractable();
}

void ScrollRect::OnDrag(PointerEventData& eventData) {
    if (!_dragging || !IsInteractable()) {
        return;
    }
    const Canvas* canvas = Viewport()->RootCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    // The delta is in output pixels and ScrollBy wants canvas units: 30 pixels at scale 1.5 move
    // the content by 20.
    ScrollBy(eventData.delta / scale);
}

void ScrollRect::OnEndDrag(PointerEventData& eventData) {
    (void)eventData;
    _dragging = false;
}

void ScrollRect::OnScroll(PointerEventData& eventData) {
    if (!IsInteractable()) {
        return;
    }
    // Wheel up shows what is above: the content moves down.
    ScrollBy({eventData.scrollDelta.x * _scrollSensitivity,
              -eventData.scrollDelta.y * _scrollSensitivity});
}

void ScrollRect::LateUpdate() {
    // The list may have grown or shrunk this frame.
    Clamp();
}

}  // namespace engine
