/*
 * Turns a solid colour or a list of gradient stops into a colour for a pixel position. The
 * factories store the geometry, then bake the stops into a 256-entry table; At maps a position to
 * an offset t and looks it up there. A solid paint has no table and answers from _solid.
 */
#include "engine/render/Paint.h"

#include <algorithm>
#include <cmath>

namespace engine {

Paint::Paint(Color color) : _solid(Rgba8::FromColor(color)) {}

Paint Paint::Linear(Vector2 from, Vector2 to, std::vector<GradientStop> stops) {
    Paint paint;
    paint._kind = Kind::Linear;
    paint._origin = from;
    Vector2 axis = to - from;
    float lengthSquared = axis.SqrMagnitude();
    // Dividing by the squared length lets a plain dot product in At yield t: from (0, 0) to (10,
    // 0) gives the axis (0.1, 0), so x = 5 gives 0.5. Coinciding end points leave a zero axis, and
    // t is then 0 everywhere.
    paint._axis = lengthSquared > 0.0f ? axis / lengthSquared : Vector2{};
    paint.BuildTable(std::move(stops));
    return paint;
}

Paint Paint::Linear(Vector2 from, Vector2 to, Color fromColor, Color toColor) {
    return Linear(from, to, {{0.0f, fromColor}, {1.0f, toColor}});
}

Paint Paint::Radial(Vector2 centre, float radius, std::vector<GradientStop> stops) {
    Paint paint;
    paint._kind = Kind::Radial;
    paint._origin = centre;
    paint._invRadius = radius > 0.0f ? 1.0f / radius : 0.0f;
    paint.BuildTable(std::move(stops));
    return paint;
}

Paint Paint::Radial(Vector2 centre, float radius, Color inner, Color outer) {
    return Radial(centre, radius, {{0.0f, inner}, {1.0f, outer}});
}

void Paint::BuildTable(std::vector<GradientStop> stops) {
    // Stable, so stops sharing an offset keep the caller's order and form a hard edge, the later
    // one winning at the offset itself.
    std::stable_sort(stops.begin(), stops.end(), [](const GradientStop& a, const GradientStop& b) {
        return a.offset < b.offset;
    });
    if (stops.empty()) {
        stops.push_back({0.0f, Color::Clear()});
    }
    _table.resize(256);
    for (int i = 0; i < 256; ++i) {
        float t = static_cast<float>(i) / 255.0f;
        Color c = stops.front().color;
        if (t >= stops.back().offset) {
            c = stops.back().color;
        } else {
            for (std::size_t s = 1; s < stops.size(); ++s) {
                if (t < stops[s].offset) {
                    const GradientStop& a = stops[s - 1];
                    const GradientStop& b = stops[s];
                    float span = b.offset - a.offset;
                    // Below the first stop k is 0, which extends its colour. Between stops at 0.2
                    // and 0.6, t = 0.4 gives k = 0.5.
                    float k = t <= a.offset ? 0.0f : (span > 0.0f ? (t - a.offset) / span : 1.0f);
                    c = {a.color.r + (b.color.r - a.color.r) * k,
                         a.color.g + (b.color.g - a.color.g) * k,
                         a.color.b + (b.color.b - a.color.b) * k,
                         a.color.a + (b.color.a - a.color.a) * k};
                    break;
                }
            }
        }
        _table[static_cast<std::size_t>(i)] = Rgba8::FromColor(c);
    }
    _solid = _table.front();
}

Rgba8 Paint::At(float x, float y) const {
    float t = 0.0f;
    switch (_kind) {
        case Kind::Solid:
            return _solid;
        case Kind::Linear:
            t = (x - _origin.x) * _axis.x + (y - _origin.y) * _axis.y;
            break;
        case Kind::Radial: {
            float dx = x - _origin.x;
            float dy = y - _origin.y;
            t = std::sqrt(dx * dx + dy * dy) * _invRadius;
            break;
        }
    }
    int index = static_cast<int>(std::lround(std::clamp(t, 0.0f, 1.0f) * 255.0f));
    return _table[static_cast<std::size_t>(index)];
}

}  // namespace engine
