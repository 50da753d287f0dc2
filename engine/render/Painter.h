#pragma once

#include <span>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Paint.h"

namespace engine {

enum class LineCap { Butt, Round };

// Draws anti-aliased shapes into an Image: the procedural art of the game (icons, characters,
// buttons, backgrounds) is made with it. Coordinates are the image's pixels, (0, 0) at the
// top-left corner, y down; pixel (i, j) covers [i, i+1) x [j, j+1), so a shape edge on a whole
// number is sharp. Edge pixels get the covered fraction of the paint's alpha; the result is
// straight alpha composited "source over" what is already there. Outlines (Stroke*) lie inside
// the shape's outer edge. Deterministic: the same calls give the same pixels. Pure C++; holds a
// reference to the image for its own lifetime only.
class Painter {
  public:
    explicit Painter(Image& target) : _target(target) {}

    [[nodiscard]] Image& Target() { return _target; }

    void Clear(Color color);

    void FillRect(const Rect& rect, const Paint& paint);
    void StrokeRect(const Rect& rect, float thickness, const Paint& paint);
    // Corner radius is clamped to half the shorter side.
    void FillRoundedRect(const Rect& rect, float radius, const Paint& paint);
    void StrokeRoundedRect(const Rect& rect, float radius, float thickness, const Paint& paint);
    void FillEllipse(Vector2 centre, Vector2 radii, const Paint& paint);
    void StrokeEllipse(Vector2 centre, Vector2 radii, float thickness, const Paint& paint);
    void FillCircle(Vector2 centre, float radius, const Paint& paint) {
        FillEllipse(centre, {radius, radius}, paint);
    }
    void StrokeCircle(Vector2 centre, float radius, float thickness, const Paint& paint) {
        StrokeEllipse(centre, {radius, radius}, thickness, paint);
    }
    // A straight stroke `thickness` pixels wide centred on the segment.
    void DrawLine(Vector2 from, Vector2 to, float thickness, const Paint& paint,
                  LineCap cap = LineCap::Round);
    // Lines through the points in order (and back to the first when closed), round joins.
    void DrawPolyline(std::span<const Vector2> points, float thickness, const Paint& paint,
                      bool closed = false);
    // Any simple or self-intersecting polygon, non-zero winding rule.
    void FillPolygon(std::span<const Vector2> points, const Paint& paint);

    // Composites `source` with its top-left corner at (x, y), each pixel multiplied by `tint`.
    void DrawImage(const Image& source, int x, int y, Color tint = Color::White());
    // Scales `source` (bilinear) into `destination`.
    void DrawImage(const Image& source, const Rect& destination, Color tint = Color::White());

  private:
    template <typename CoverageFn>
    void FillCoverage(float x0, float y0, float x1, float y1, const Paint& paint,
                      CoverageFn coverage);

    Image& _target;
};

}  // namespace engine
