/*
 * Tests rectangles against a mask's screen area and narrows nested masks to their common part.
 */
#include "engine/ui/RectMask.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

bool RectMask::IsCulled(const RectTransform& rect, const Rect& maskScreenRect) {
    const Rect own = rect.GetRect();
    if (own.width <= 0.0f || own.height <= 0.0f) {
        return false;
    }
    return !maskScreenRect.Overlaps(rect.ScreenRect());
}

Rect RectMask::Intersect(const Rect& a, const Rect& b) {
    const float x0 = std::max(a.XMin(), b.XMin());
    const float y0 = std::max(a.YMin(), b.YMin());
    // The outer max stops a gap from giving a negative size: spans 0..10 and 20..30 end with x0 =
    // x1 = 20.
    const float x1 = std::max(x0, std::min(a.XMax(), b.XMax()));
    const float y1 = std::max(y0, std::min(a.YMax(), b.YMax()));
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace engine
