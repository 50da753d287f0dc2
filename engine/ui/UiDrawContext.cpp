/*
 * Maps a rectangle from a RectTransform's own space to output pixels, as four corners or as the
 * upright box around them.
 */
#include "engine/ui/UiDrawContext.h"

#include <algorithm>

#include "engine/ui/RectTransform.h"

namespace engine {

Quad UiDrawContext::ToScreenQuad(const RectTransform& rect, const Rect& localRect) const {
    const Matrix4x4 matrix = rect.CanvasMatrix();
    auto at = [&](float x, float y) { return ToScreen(matrix.MultiplyPoint({x, y, 0.0f})); };
    Quad quad;
    // Order is top-left, top-right, bottom-right, bottom-left before any turning; YMax is the top
    // because canvas y points up.
    quad.corners = {at(localRect.XMin(), localRect.YMax()), at(localRect.XMax(), localRect.YMax()),
                    at(localRect.XMax(), localRect.YMin()), at(localRect.XMin(), localRect.YMin())};
    return quad;
}

Rect UiDrawContext::ToScreenBounds(const RectTransform& rect, const Rect& localRect) const {
    const Quad quad = ToScreenQuad(rect, localRect);
    // Starting from a real corner keeps the screen origin from stretching the box.
    Vector2 low = quad.corners[0];
    Vector2 high = quad.corners[0];
    for (const Vector2& corner : quad.corners) {
        low = {std::min(low.x, corner.x), std::min(low.y, corner.y)};
        high = {std::max(high.x, corner.x), std::max(high.y, corner.y)};
    }
    return Rect::MinMax(low.x, low.y, high.x, high.y);
}

}  // namespace engine
