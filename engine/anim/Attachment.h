#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace engine {

enum class AttachmentShape {
    Sprite,            // `sprite` stretched over `size`, placed by the sprite's pivot
    Rectangle,         // solid, centred on the attachment origin
    RoundedRectangle,  // solid, centred, corners of `cornerRadius`
    Ellipse,           // solid, centred, radii size / 2
    Polygon,           // solid convex polygon through `points`
};

// What a slot draws: a sprite or a procedural shape, placed relative to the slot's bone by its
// own offset, rotation (degrees) and scale. Sizes in skeleton units. Plain value, owned by a Skin.
struct Attachment {
    std::string name;
    AttachmentShape shape = AttachmentShape::Rectangle;
    Sprite sprite;
    Vector2 size{1.0f, 1.0f};
    float cornerRadius = 0.0f;
    std::vector<Vector2> points;
    Color color = Color::White();
    float x = 0.0f;
    float y = 0.0f;
    float rotation = 0.0f;
    float scaleX = 1.0f;
    float scaleY = 1.0f;
};

}  // namespace engine
