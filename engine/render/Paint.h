#pragma once

#include <array>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"

namespace engine {

struct GradientStop {
    float offset = 0.0f;  // 0..1 along the gradient
    Color color;
};

// What a Painter fills a shape with: one colour, or a linear or radial gradient given in the
// target image's pixel coordinates. Colours between stops are interpolated in straight 0..1
// channels; beyond the ends the end colours continue. Plain value.
class Paint {
  public:
    Paint(Color color);  // NOLINT: a colour is the common case, let it convert
    // Colour runs from `from` (offset 0) to `to` (offset 1), constant across the line.
    static Paint Linear(Vector2 from, Vector2 to, std::vector<GradientStop> stops);
    static Paint Linear(Vector2 from, Vector2 to, Color fromColor, Color toColor);
    // Offset 0 at the centre, 1 at `radius` pixels away.
    static Paint Radial(Vector2 centre, float radius, std::vector<GradientStop> stops);
    static Paint Radial(Vector2 centre, float radius, Color inner, Color outer);

    [[nodiscard]] bool IsSolid() const { return _kind == Kind::Solid; }
    [[nodiscard]] Rgba8 SolidColor() const { return _solid; }
    // The colour at the pixel whose centre is (x, y).
    [[nodiscard]] Rgba8 At(float x, float y) const;

  private:
    enum class Kind { Solid, Linear, Radial };
    Paint() = default;
    void BuildTable(std::vector<GradientStop> stops);

    Kind _kind = Kind::Solid;
    Rgba8 _solid;
    Vector2 _origin;
    Vector2 _axis;  // linear: direction scaled by 1/length^2
    float _invRadius = 0.0f;
    // Gradient colours at 256 even steps, so filling a large shape costs one lookup per pixel.
    std::vector<Rgba8> _table;
};

}  // namespace engine
