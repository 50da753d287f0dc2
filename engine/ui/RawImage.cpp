/*
 * Draws the image as one plain quad when it has no texture, and otherwise splits its screen quad
 * and uv rectangle together at whole texture coordinates, so that the texture repeats across the
 * pieces.
 */
#include "engine/ui/RawImage.h"

#include <algorithm>
#include <cmath>

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void RawImage::PopulateRenderList(UiDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Color color = DrawColor(context);
    if (color.a <= 0.0f) {
        return;
    }
    const Quad quad = context.ToScreenQuad(*rect, rect->GetRect());
    if (!_texture) {
        context.List().AddQuad(quad, color);
        return;
    }
    AddWrapped(context.List(), quad, color);
}

void RawImage::AddWrapped(RenderList& list, const Quad& quad, Color color) const {
    const Rect uv = _uvRect;
    // The divisions by the uv width and height below rely on this; a zero or negative uv size
    // draws nothing.
    if (uv.width <= 0.0f || uv.height <= 0.0f) {
        return;
    }
    // Past 0..1 the texture repeats, as a scrolling background expects: the quad is cut at
    // every whole texture coordinate and each piece samples inside the texture.
    constexpr int MaxPieces = 16;
    const float u1 = uv.x + uv.width;
    const float v1 = uv.y + uv.height;
    // Counts the tiles touched along each axis, so 0.75 to 1.25 counts as 2. At the limit on both
    // axes one image costs 256 quads.
    if (std::ceil(u1) - std::floor(uv.x) > MaxPieces ||
        std::ceil(v1) - std::floor(uv.y) > MaxPieces) {
        list.AddQuad(_texture, quad, uv, color);  // tiled too finely to split; stretch instead
        return;
    }
    for (float v = uv.y; v < v1;) {
        const float vTile = std::floor(v);
        const float vEnd = std::min(vTile + 1.0f, v1);
        for (float u = uv.x; u < u1;) {
            // Rounding down keeps the offset inside the tile positive: a u of -0.25 lies in tile
            // -1 and samples from 0.75.
            const float uTile = std::floor(u);
            const float uEnd = std::min(uTile + 1.0f, u1);
            // With uv.x 0.75 and width 0.5, the first piece covers s 0 to 0.5 and the second 0.5
            // to 1.
            const float s0 = (u - uv.x) / uv.width;
            const float s1 = (uEnd - uv.x) / uv.width;
            const float t0 = (v - uv.y) / uv.height;
            const float t1 = (vEnd - uv.y) / uv.height;
            Quad piece;
            piece.corners = {quad.At(s0, t0), quad.At(s1, t0), quad.At(s1, t1), quad.At(s0, t1)};
            list.AddQuad(_texture, piece, {u - uTile, v - vTile, uEnd - u, vEnd - v}, color);
            u = uEnd;
        }
        v = vEnd;
    }
}

}  // namespace engine
