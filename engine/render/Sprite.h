#pragma once

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace engine {

// A piece of a texture as the UI and the world draw it. `rect` is in texture pixels with its
// x, y at the top-left corner (image rows run downward). `pivot` is normalised within the rect,
// (0, 0) bottom-left and (0.5, 0.5) the centre. `border` holds the 9-slice margins in texture
// pixels: x left, y bottom, z right, w top (all zero: not sliced). `pixelsPerUnit` converts
// texture pixels to world units. Plain value.
struct Sprite {
    Texture texture;
    Rect rect;
    Vector2 pivot{0.5f, 0.5f};
    Vector4 border;
    float pixelsPerUnit = 100.0f;

    Sprite() = default;
    // The whole texture, centred pivot, no border.
    explicit Sprite(Texture whole);
    Sprite(Texture source, Rect pixelRect, Vector2 pivotValue = {0.5f, 0.5f},
           Vector4 borderValue = {}, float pixelsPerUnitValue = 100.0f);

    [[nodiscard]] explicit operator bool() const { return static_cast<bool>(texture); }
    [[nodiscard]] bool HasBorder() const {
        return border.x > 0.0f || border.y > 0.0f || border.z > 0.0f || border.w > 0.0f;
    }
    // `rect` in 0..1 texture coordinates (u right, v down), as the render list takes it.
    [[nodiscard]] Rect UvRect() const;
    // Size in world units.
    [[nodiscard]] Vector2 WorldSize() const {
        return {rect.width / pixelsPerUnit, rect.height / pixelsPerUnit};
    }
};

}  // namespace engine
