/*
 * Records a frame as flat arrays: commands for shapes, clip changes and texts, with vertices and
 * texts stored apart and referred to by index. Rectangular shapes end in PushQuad as four
 * vertices, while partial radial fills are cut into a triangle fan and go through AddTriangles.
 * Clips are resolved while recording: the stack holds rectangles that are already intersected, and
 * each change is written out as a complete SetClip, so a backend needs no stack of its own. The
 * order of calls is the order of drawing, and Reset empties the arrays for the next frame.
 */
#include "engine/render/RenderList.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace engine {

namespace {

Vector2 Lerp2(Vector2 a, Vector2 b, float t) {
    return a + (b - a) * t;
}

// The far edges are held at or beyond the near ones, so rectangles that don't overlap give a
// zero-size result and not a negative one. With x ranges 0..10 and 20..30, x0 is 20 and x1 is
// max(20, 10) = 20, a width of 0.
Rect Intersect(const Rect& a, const Rect& b) {
    float x0 = std::max(a.XMin(), b.XMin());
    float y0 = std::max(a.YMin(), b.YMin());
    float x1 = std::max(x0, std::min(a.XMax(), b.XMax()));
    float y1 = std::max(y0, std::min(a.YMax(), b.YMax()));
    return Rect::MinMax(x0, y0, x1, y1);
}

}  // namespace

Quad Quad::FromRect(const Rect& rect) {
    return {{Vector2{rect.XMin(), rect.YMin()}, Vector2{rect.XMax(), rect.YMin()},
             Vector2{rect.XMax(), rect.YMax()}, Vector2{rect.XMin(), rect.YMax()}}};
}

// Because y points down, the usual rotation formula turns clockwise on screen: at 90 degrees an
// offset of (1, 0) from the pivot becomes (0, 1), which is below it.
Quad Quad::Rotated(const Rect& rect, float degrees, Vector2 pivot) {
    Quad quad = FromRect(rect);
    float radians = degrees * Mathf::Deg2Rad;
    float c = std::cos(radians);
    float s = std::sin(radians);
    for (Vector2& p : quad.corners) {
        Vector2 d = p - pivot;
        p = pivot + Vector2{d.x * c - d.y * s, d.x * s + d.y * c};
    }
    return quad;
}

// Interpolates along the top and bottom edges by s, then between those two points by t. corners[3]
// comes before corners[2] because the corners run round the quad, while both edges must be walked
// from left to right.
Vector2 Quad::At(float s, float t) const {
    return Lerp2(Lerp2(corners[0], corners[1], s), Lerp2(corners[3], corners[2], s), t);
}

// The clear colour survives a reset. Clips still open are dropped too, so an unmatched PushClip
// can't narrow the next frame.
void RenderList::Reset() {
    _commands.clear();
    _vertices.clear();
    _texts.clear();
    _clipStack.clear();
}

void RenderList::PushQuad(const Texture& texture, const std::array<Vertex, 4>& vertices) {
    RenderCommand command;
    command.type = RenderCommandType::Quad;
    command.texture = texture;
    // Taken before the insert, so it is the index of the first of the four new vertices.
    command.firstVertex = static_cast<std::uint32_t>(_vertices.size());
    command.vertexCount = 4;
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.end());
    _commands.push_back(std::move(command));
}

void RenderList::PushSubQuad(const Texture& texture, const Quad& quad, Rect uv, Rgba8 color,
                             float s0, float t0, float s1, float t1) {
    if (s1 <= s0 || t1 <= t0) {
        return;
    }
    auto vertex = [&](float s, float t) {
        return Vertex{quad.At(s, t), {uv.x + uv.width * s, uv.y + uv.height * t}, color};
    };
    PushQuad(texture, {vertex(s0, t0), vertex(s1, t0), vertex(s1, t1), vertex(s0, t1)});
}

void RenderList::AddQuad(const Quad& quad, Color color) {
    PushSubQuad(Texture{}, quad, {0.0f, 0.0f, 1.0f, 1.0f}, Rgba8::FromColor(color), 0.0f, 0.0f,
                1.0f, 1.0f);
}

void RenderList::AddQuad(const Texture& texture, const Quad& quad, Rect uv, Color tint) {
    PushSubQuad(texture, quad, uv, Rgba8::FromColor(tint), 0.0f, 0.0f, 1.0f, 1.0f);
}

void RenderList::AddSprite(const Sprite& sprite, const Quad& quad, Color tint) {
    AddQuad(sprite.texture, quad, sprite.UvRect(), tint);
}

// Cuts the quad with four lines in each direction. s and t place the lines on the quad, u and v
// place the same lines in the texture, and each of the nine cells becomes its own quad.
void RenderList::AddSlicedQuad(const Texture& texture, const Quad& quad, Rect uv, Vector4 border,
                               float borderScale, Color tint, bool fillCenter) {
    // Measured along the top and left edges, not from x and y extents, so a rotated quad keeps its
    // border sizes.
    float width = Vector2::Distance(quad.corners[0], quad.corners[1]);
    float height = Vector2::Distance(quad.corners[0], quad.corners[3]);
    if (width <= 0.0f || height <= 0.0f) {
        return;
    }
    // At least 1, because the borders are divided by these sizes below.
    float texW = static_cast<float>(std::max(texture.Width(), 1));
    float texH = static_cast<float>(std::max(texture.Height(), 1));
    // Destination border sizes in pixels, shrunk together when they do not fit.
    float left = border.x * borderScale, right = border.z * borderScale;
    float top = border.w * borderScale, bottom = border.y * borderScale;
    // Borders of 30 and 10 on a width of 20 give k = 0.5, so they become 15 and 5. Then s[1] and
    // s[2] are both 0.75 and the middle column disappears.
    if (left + right > width) {
        float k = width / (left + right);
        left *= k;
        right *= k;
    }
    if (top + bottom > height) {
        float k = height / (top + bottom);
        top *= k;
        bottom *= k;
    }
    const float s[4] = {0.0f, left / width, 1.0f - right / width, 1.0f};
    const float t[4] = {0.0f, top / height, 1.0f - bottom / height, 1.0f};
    // The texture side uses the border in texels without borderScale or the shrink factor, so a
    // smaller corner still shows the whole corner picture.
    const float u[4] = {uv.XMin(), uv.XMin() + border.x / texW, uv.XMax() - border.z / texW,
                        uv.XMax()};
    const float v[4] = {uv.YMin(), uv.YMin() + border.w / texH, uv.YMax() - border.y / texH,
                        uv.YMax()};
    Rgba8 color = Rgba8::FromColor(tint);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column) {
            if (row == 1 && column == 1 && !fillCenter) {
                continue;
            }
            // Drops cells without area, which come from a zero border or from borders that meet
            // after shrinking.
            if (s[column + 1] <= s[column] || t[row + 1] <= t[row]) {
                continue;
            }
            auto vertex = [&](int i, int j) {
                return Vertex{quad.At(s[i], t[j]), {u[i], v[j]}, color};
            };
            PushQuad(texture, {vertex(column, row), vertex(column + 1, row),
                               vertex(column + 1, row + 1), vertex(column, row + 1)});
        }
    }
}

void RenderList::AddSlicedSprite(const Sprite& sprite, const Quad& quad, float borderScale,
                                 Color tint, bool fillCenter) {
    AddSlicedQuad(sprite.texture, quad, sprite.UvRect(), sprite.border, borderScale, tint,
                  fillCenter);
}

void RenderList::AddFilledQuad(const Texture& texture, const Quad& quad, Rect uv, Color tint,
                               FillMethod method, FillOrigin origin, float amount, bool clockwise) {
    amount = std::clamp(amount, 0.0f, 1.0f);
    if (amount <= 0.0f) {
        return;
    }
    Rgba8 color = Rgba8::FromColor(tint);
    if (method == FillMethod::Horizontal) {
        if (origin == FillOrigin::Right) {
            PushSubQuad(texture, quad, uv, color, 1.0f - amount, 0.0f, 1.0f, 1.0f);
        } else {
            PushSubQuad(texture, quad, uv, color, 0.0f, 0.0f, amount, 1.0f);
        }
        return;
    }
    if (method == FillMethod::Vertical) {
        // t runs downwards, so a fill from the top keeps 0..amount and one from the bottom keeps
        // the end of the range: an amount of 0.25 gives t from 0.75 to 1.
        if (origin == FillOrigin::Top) {
            PushSubQuad(texture, quad, uv, color, 0.0f, 0.0f, 1.0f, amount);
        } else {
            PushSubQuad(texture, quad, uv, color, 0.0f, 1.0f - amount, 1.0f, 1.0f);
        }
        return;
    }
    // A whole turn is just the full quad, which needs one command and no fan.
    if (amount >= 1.0f) {
        PushSubQuad(texture, quad, uv, color, 0.0f, 0.0f, 1.0f, 1.0f);
        return;
    }
    // Radial: work in a unit square with y up, angles counter-clockwise from +x; the swept
    // region's outline is the start ray's hit point, the corners passed, and the end ray's hit.
    constexpr float Tau = 2.0f * Mathf::PI;
    float start = 0.0f;
    switch (origin) {
        case FillOrigin::Right:
            start = 0.0f;
            break;
        case FillOrigin::Top:
            start = 0.25f * Tau;
            break;
        case FillOrigin::Left:
            start = 0.5f * Tau;
            break;
        case FillOrigin::Bottom:
            start = 0.75f * Tau;
            break;
    }
    // Angles grow counter-clockwise here, so a clockwise sweep is negative.
    float sweep = amount * Tau * (clockwise ? -1.0f : 1.0f);
    // Stretches the direction until its larger component is 0.5, which puts the point on the
    // square's outline. At 45 degrees both components are about 0.707, k is about 0.707 and the
    // point is the corner (1, 1). Sine and cosine are never both near zero, so the division holds.
    auto edgePoint = [](float angle) {
        float dx = std::cos(angle);
        float dy = std::sin(angle);
        float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
        return Vector2{0.5f + dx * k, 0.5f + dy * k};
    };
    std::vector<Vector2> outline{edgePoint(start)};
    // Corner angles are odd multiples of 45 degrees.
    float step = Tau / 4.0f;
    // Finds the nearest corner in the direction of the sweep. From the top (90 degrees), clockwise
    // gives floor(0.5) = 0 and so 45 degrees, the top-right corner; counter-clockwise gives
    // ceil(0.5) = 1 and so 135 degrees, the top-left one.
    float first = clockwise ? std::floor((start - step / 2) / step) * step + step / 2
                            : std::ceil((start - step / 2) / step) * step + step / 2;
    if (clockwise && first >= start - 1e-6f) {
        first -= step;
    }
    if (!clockwise && first <= start + 1e-6f) {
        first += step;
    }
    // Adds the corners strictly before the end angle; the end point itself follows after the loop.
    // Half a turn clockwise from the top passes 45 and -45 degrees, so the outline is top middle,
    // top right, bottom right, bottom middle, which makes three triangles.
    for (float angle = first; clockwise ? angle > start + sweep : angle < start + sweep;
         angle += clockwise ? -step : step) {
        outline.push_back(edgePoint(angle));
    }
    outline.push_back(edgePoint(start + sweep));
    std::vector<Vertex> triangles;
    auto vertex = [&](Vector2 p) {
        float s = p.x;
        float t = 1.0f - p.y;  // back to top-down
        return Vertex{quad.At(s, t), {uv.x + uv.width * s, uv.y + uv.height * t}, color};
    };
    Vertex centre = vertex({0.5f, 0.5f});
    // The fan isn't closed from the last point back to the first, since that gap is the unfilled
    // part.
    for (std::size_t i = 0; i + 1 < outline.size(); ++i) {
        triangles.push_back(centre);
        triangles.push_back(vertex(outline[i]));
        triangles.push_back(vertex(outline[i + 1]));
    }
    AddTriangles(texture, triangles);
}

void RenderList::AddTriangles(const Texture& texture, std::span<const Vertex> vertices) {
    // Rounds down to whole triangles: 8 vertices give 6, and fewer than 3 add no command.
    std::size_t count = vertices.size() - vertices.size() % 3;
    if (count == 0) {
        return;
    }
    RenderCommand command;
    command.type = RenderCommandType::Triangles;
    command.texture = texture;
    command.firstVertex = static_cast<std::uint32_t>(_vertices.size());
    command.vertexCount = static_cast<std::uint32_t>(count);
    _vertices.insert(_vertices.end(), vertices.begin(), vertices.begin() + count);
    _commands.push_back(std::move(command));
}

// Stores the intersection and not the rectangle passed in, so PopClip can restore the outer clip
// just by reading the new top of the stack. A rectangle outside the current clip still pushes a
// zero-size entry, which keeps pushes and pops paired.
void RenderList::PushClip(const Rect& rect) {
    Rect clip = _clipStack.empty() ? rect : Intersect(_clipStack.back(), rect);
    _clipStack.push_back(clip);
    RenderCommand command;
    command.type = RenderCommandType::SetClip;
    command.clip = clip;
    command.clipEnabled = true;
    _commands.push_back(std::move(command));
}

void RenderList::PopClip() {
    if (_clipStack.empty()) {
        throw std::logic_error("RenderList::PopClip without a matching PushClip");
    }
    _clipStack.pop_back();
    RenderCommand command;
    command.type = RenderCommandType::SetClip;
    // The outer clip is issued again in full because a SetClip replaces the one before it. Once
    // the stack is empty, clipping is switched off.
    command.clipEnabled = !_clipStack.empty();
    if (command.clipEnabled) {
        command.clip = _clipStack.back();
    }
    _commands.push_back(std::move(command));
}

// Keeps the string, rectangle and style as they are; layout waits until a backend calls PlaceText.
// Empty or fully transparent text adds no command.
void RenderList::AddText(std::string text, const Rect& rect, const TextStyle& style) {
    if (text.empty() || style.color.a <= 0.0f) {
        return;
    }
    RenderCommand command;
    command.type = RenderCommandType::Text;
    command.textIndex = static_cast<std::uint32_t>(_texts.size());
    _texts.push_back({std::move(text), rect, style});
    _commands.push_back(std::move(command));
}

}  // namespace engine
