/*
 * Builds a sprite from a whole texture or from part of one, and turns its pixel rectangle into
 * texture coordinates.
 */
#include "engine/render/Sprite.h"

namespace engine {

// The size is read from the member because the parameter has been moved from, so texture must stay
// declared before rect.
Sprite::Sprite(Texture whole)
    : texture(std::move(whole)),
      rect(0.0f, 0.0f, static_cast<float>(texture.Width()), static_cast<float>(texture.Height())) {}

Sprite::Sprite(Texture source, Rect pixelRect, Vector2 pivotValue, Vector4 borderValue,
               float pixelsPerUnitValue)
    : texture(std::move(source)),
      rect(pixelRect),
      pivot(pivotValue),
      border(borderValue),
      pixelsPerUnit(pixelsPerUnitValue) {}

Rect Sprite::UvRect() const {
    float w = static_cast<float>(texture.Width());
    float h = static_cast<float>(texture.Height());
    if (w <= 0.0f || h <= 0.0f) {
        return {0.0f, 0.0f, 1.0f, 1.0f};
    }
    // In a 256x128 texture, a 64x32 rect at (128, 32) gives (0.5, 0.25, 0.25, 0.25).
    return {rect.x / w, rect.y / h, rect.width / w, rect.height / h};
}

}  // namespace engine
