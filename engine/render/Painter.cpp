/*
 * Rasterises shapes and images into the target by working out how much of a pixel is covered and
 * blending the paint with that coverage. Rectangles, rounded boxes, ellipses and lines share
 * FillCoverage, which walks a clipped box and asks a callback for the coverage at a pixel centre;
 * the callback uses either overlap areas or a signed distance passed through EdgeCoverage.
 * Polygons accumulate spans row by row instead, and images map source pixels to target pixels.
 * Drawing blends over what the target already holds, so call order decides what ends up on top.
 */
#include "engine/render/Painter.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/Sampling.h"

namespace engine {

namespace {

// The box around a non-empty run of points, in pixels.
struct Bounds {
    float xMin, yMin, xMax, yMax;
};

// Reads points[0] unchecked, so callers reject an empty span first.
Bounds BoundsOf(std::span<const Vector2> points) {
    Bounds b{points[0].x, points[0].y, points[0].x, points[0].y};
    for (Vector2 p : points) {
        b.xMin = std::min(b.xMin, p.x);
        b.xMax = std::max(b.xMax, p.x);
        b.yMin = std::min(b.yMin, p.y);
        b.yMax = std::max(b.yMax, p.y);
    }
    return b;
}

float EdgeCoverage(float signedDistance) {
    return std::clamp(0.5f - signedDistance, 0.0f, 1.0f);
}

// Signed distance to a rounded box centred at the origin (negative inside).
float RoundedBoxDistance(float px, float py, float halfW, float halfH, float radius) {
    // Shrinking the box by the radius leaves a core; the distance to it, less the radius, has
    // round corners. For half sizes 10 and 5 with radius 2, the point (10, 0) gives q = (2, -3),
    // so 2 + 0 - 2 = 0, right on the edge.
    float qx = std::fabs(px) - (halfW - radius);
    float qy = std::fabs(py) - (halfH - radius);
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

// Approximate signed distance to an ellipse: its implicit function over its gradient length,
// exact on the curve, which is where anti-aliasing needs it.
float EllipseDistance(float px, float py, float rx, float ry) {
    float nx = px / rx;
    float ny = py / ry;
    float f = nx * nx + ny * ny - 1.0f;
    float gx = 2.0f * px / (rx * rx);
    float gy = 2.0f * py / (ry * ry);
    float g = std::sqrt(gx * gx + gy * gy);
    // At the centre the gradient vanishes and the division would blow up, so the answer there is
    // the depth to the nearest side, the shorter radius.
    if (g < 1e-6f) {
        return -std::min(rx, ry);
    }
    return f / g;
}

float SegmentDistance(float px, float py, Vector2 a, Vector2 b, LineCap cap, float halfWidth) {
    float abx = b.x - a.x;
    float aby = b.y - a.y;
    float apx = px - a.x;
    float apy = py - a.y;
    float lengthSquared = abx * abx + aby * aby;
    // A segment without length has no direction to project on: a round cap still leaves a dot,
    // while a butt cap returns a distance so large that coverage is 0.
    if (lengthSquared < 1e-12f) {
        return cap == LineCap::Round ? std::sqrt(apx * apx + apy * apy) - halfWidth : 1e9f;
    }
    float t = (apx * abx + apy * aby) / lengthSquared;
    if (cap == LineCap::Round) {
        t = std::clamp(t, 0.0f, 1.0f);
        float dx = apx - abx * t;
        float dy = apy - aby * t;
        return std::sqrt(dx * dx + dy * dy) - halfWidth;
    }
    // Butt: distance to an oriented box from a to b.
    float length = std::sqrt(lengthSquared);
    // For a = (0, 0), b = (10, 0) and half width 2, the point (12, 1) has along 12 and across 1.
    // It is 2 past the end and 1 within the width, so the distance is 2.
    float along = t * length;
    float across = std::fabs(apx * aby - apy * abx) / length;
    float outsideAlong = std::max(-along, along - length);
    float outsideAcross = across - halfWidth;
    float ox = std::max(outsideAlong, 0.0f);
    float oy = std::max(outsideAcross, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(outsideAlong, outsideAcross), 0.0f);
}

// Length of [a0, a1) ∩ [b0, b1).
float Overlap(float a0, float a1, float b0, float b1) {
    return std::max(0.0f, std::min(a1, b1) - std::max(a0, b0));
}

}  // namespace

// Clips the given box to the target, then blends the paint wherever the callback returns a
// positive coverage. The box must hold every pixel the shape should touch, since nothing outside
// it is visited; a box off the target leaves the loops empty.
template <typename CoverageFn>
void Painter::FillCoverage(float x0, float y0, float x1, float y1, const Paint& paint,
                           CoverageFn coverage) {
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(_target.Width(), static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(_target.Height(), static_cast<int>(std::ceil(y1)));
    bool solid = paint.IsSolid();
    Rgba8 color = paint.SolidColor();
    for (int y = iy0; y < iy1; ++y) {
        Rgba8* row = _target.Row(y);
        float cy = static_cast<float>(y) + 0.5f;
        for (int x = ix0; x < ix1; ++x) {
            float cx = static_cast<float>(x) + 0.5f;
            float c = coverage(cx, cy);
            if (c <= 0.0f) {
                continue;
            }
            auto cover = static_cast<unsigned>(std::lround(std::min(c, 1.0f) * 255.0f));
            BlendOver(row[x], solid ? color : paint.At(cx, cy), cover);
        }
    }
}

void Painter::Clear(Color color) {
    _target.Fill(Rgba8::FromColor(color));
}

void Painter::FillRect(const Rect& rect, const Paint& paint) {
    float x0 = rect.XMin(), x1 = rect.XMax(), y0 = rect.YMin(), y1 = rect.YMax();
    FillCoverage(x0, y0, x1, y1, paint, [=](float cx, float cy) {
        // The covered area of a pixel square is the product of its two overlaps: half across and
        // half down gives 0.25.
        return Overlap(cx - 0.5f, cx + 0.5f, x0, x1) * Overlap(cy - 0.5f, cy + 0.5f, y0, y1);
    });
}

void Painter::StrokeRect(const Rect& rect, float thickness, const Paint& paint) {
    float x0 = rect.XMin(), x1 = rect.XMax(), y0 = rect.YMin(), y1 = rect.YMax();
    // Limited to half the shorter side, where the hole has closed: a 10 by 4 rectangle stroked at
    // 5 uses 2 and comes out filled.
    float t = std::min(thickness, std::min(rect.width, rect.height) / 2.0f);
    FillCoverage(x0, y0, x1, y1, paint, [=](float cx, float cy) {
        float outer = Overlap(cx - 0.5f, cx + 0.5f, x0, x1) * Overlap(cy - 0.5f, cy + 0.5f, y0, y1);
        float inner = Overlap(cx - 0.5f, cx + 0.5f, x0 + t, x1 - t) *
                      Overlap(cy - 0.5f, cy + 0.5f, y0 + t, y1 - t);
        return outer - inner;
    });
}

void Painter::FillRoundedRect(const Rect& rect, float radius, const Paint& paint) {
    float halfW = rect.width / 2.0f;
    float halfH = rect.height / 2.0f;
    // A radius above half the shorter side would give the core in RoundedBoxDistance a negative
    // size.
    float r = std::clamp(radius, 0.0f, std::min(halfW, halfH));
    Vector2 c = rect.Center();
    FillCoverage(rect.XMin(), rect.YMin(), rect.XMax(), rect.YMax(), paint,
                 [=](float cx, float cy) {
                     return EdgeCoverage(RoundedBoxDistance(cx - c.x, cy - c.y, halfW, halfH, r));
                 });
}

void Painter::StrokeRoundedRect(const Rect& rect, float radius, float thickness,
                                const Paint& paint) {
    float halfW = rect.width / 2.0f;
    float halfH = rect.height / 2.0f;
    float r = std::clamp(radius, 0.0f, std::min(halfW, halfH));
    Vector2 c = rect.Center();
    FillCoverage(rect.XMin(), rect.YMin(), rect.XMax(), rect.YMax(), paint,
                 [=](float cx, float cy) {
                     float d = RoundedBoxDistance(cx - c.x, cy - c.y, halfW, halfH, r);
                     // Adding the thickness moves the zero line inward, so the second term is the
                     // hole. With thickness 3, d = -1 gives 1 - 0 = 1, d = -3 gives 1 - 0.5 = 0.5,
                     // and d = -5 gives 1 - 1 = 0.
                     return EdgeCoverage(d) - EdgeCoverage(d + thickness);
                 });
}

void Painter::FillEllipse(Vector2 centre, Vector2 radii, const Paint& paint) {
    // EllipseDistance divides by both radii, so neither may be zero.
    if (radii.x <= 0.0f || radii.y <= 0.0f) {
        return;
    }
    FillCoverage(
        centre.x - radii.x, centre.y - radii.y, centre.x + radii.x, centre.y + radii.y, paint,
        [=](float cx, float cy) {
            return EdgeCoverage(EllipseDistance(cx - centre.x, cy - centre.y, radii.x, radii.y));
        });
}

void Painter::StrokeEllipse(Vector2 centre, Vector2 radii, float thickness, const Paint& paint) {
    if (radii.x <= 0.0f || radii.y <= 0.0f) {
        return;
    }
    FillCoverage(centre.x - radii.x, centre.y - radii.y, centre.x + radii.x, centre.y + radii.y,
                 paint, [=](float cx, float cy) {
                     float px = cx - centre.x;
                     float py = cy - centre.y;
                     float outer = EdgeCoverage(EllipseDistance(px, py, radii.x, radii.y));
                     // The inner edge is its own ellipse: the distance estimate of the outer one
                     // drifts a stroke-width away from its curve.
                     float innerX = radii.x - thickness;
                     float innerY = radii.y - thickness;
                     // Once the stroke reaches the centre along either axis there is no hole, and
                     // the whole outer ellipse is filled.
                     float inner = innerX > 0.0f && innerY > 0.0f
                                       ? EdgeCoverage(EllipseDistance(px, py, innerX, innerY))
                                       : 0.0f;
                     return outer - inner;
                 });
}

void Painter::DrawLine(Vector2 from, Vector2 to, float thickness, const Paint& paint, LineCap cap) {
    float half = thickness / 2.0f;
    if (half <= 0.0f) {
        return;
    }
    // The extra pixel around the stroke keeps its soft edge, which reaches half a pixel beyond the
    // half width, inside the visited box.
    FillCoverage(std::min(from.x, to.x) - half - 1.0f, std::min(from.y, to.y) - half - 1.0f,
                 std::max(from.x, to.x) + half + 1.0f, std::max(from.y, to.y) + half + 1.0f, paint,
                 [=](float cx, float cy) {
                     return EdgeCoverage(SegmentDistance(cx, cy, from, to, cap, half));
                 });
}

void Painter::DrawPolyline(std::span<const Vector2> points, float thickness, const Paint& paint,
                           bool closed) {
    float half = thickness / 2.0f;
    if (points.empty() || half <= 0.0f) {
        return;
    }
    const Bounds box = BoundsOf(points);
    // Closing adds the segment from the last point back to the first, reached by the modulo below:
    // four points give 3 segments open and 4 closed.
    std::size_t segments = closed ? points.size() : points.size() - 1;
    // One coverage from the nearest segment, so joints are not blended twice.
    FillCoverage(box.xMin - half - 1.0f, box.yMin - half - 1.0f, box.xMax + half + 1.0f,
                 box.yMax + half + 1.0f, paint, [&](float cx, float cy) {
                     // Starting from a dot at the first point lets a single open point draw
                     // something with zero segments. For longer lines the dot lies within the
                     // first segment's round end and changes nothing.
                     float best =
                         SegmentDistance(cx, cy, points[0], points[0], LineCap::Round, half);
                     for (std::size_t i = 0; i < segments; ++i) {
                         best = std::min(best, SegmentDistance(cx, cy, points[i],
                                                               points[(i + 1) % points.size()],
                                                               LineCap::Round, half));
                     }
                     return EdgeCoverage(best);
                 });
}

void Painter::FillPolygon(std::span<const Vector2> points, const Paint& paint) {
    if (points.size() < 3) {
        return;
    }
    const Bounds box = BoundsOf(points);
    int ix0 = std::max(0, static_cast<int>(std::floor(box.xMin)));
    int ix1 = std::min(_target.Width(), static_cast<int>(std::ceil(box.xMax)));
    int iy0 = std::max(0, static_cast<int>(std::floor(box.yMin)));
    int iy1 = std::min(_target.Height(), static_cast<int>(std::ceil(box.yMax)));
    if (ix0 >= ix1 || iy0 >= iy1) {
        return;
    }
    // Eight sub-scanlines per row with exact horizontal span ends: enough levels that shallow
    // edges do not band.
    constexpr int SubRows = 8;
    constexpr float Weight = 1.0f / SubRows;
    int width = ix1 - ix0;
    // The spare cell is for a span clamped to the right edge: its ib equals width, and its zero
    // remainder is written there.
    std::vector<float> coverage(static_cast<std::size_t>(width) + 1);
    struct Crossing {
        float x;
        int winding;
    };
    std::vector<Crossing> crossings;
    // Adds one sub-scanline's span to the row, giving the end cells only the fraction they are
    // covered. With ix0 = 0, a = 1.25 and b = 3.5, cell 1 gets 0.75/8, cell 2 gets 1/8 and cell 3
    // gets 0.5/8.
    auto addSpan = [&](float a, float b) {
        a = std::clamp(a - static_cast<float>(ix0), 0.0f, static_cast<float>(width));
        b = std::clamp(b - static_cast<float>(ix0), 0.0f, static_cast<float>(width));
        if (b <= a) {
            return;
        }
        int ia = static_cast<int>(a);
        int ib = static_cast<int>(b);
        if (ia == ib) {
            coverage[static_cast<std::size_t>(ia)] += (b - a) * Weight;
            return;
        }
        coverage[static_cast<std::size_t>(ia)] += (static_cast<float>(ia + 1) - a) * Weight;
        for (int i = ia + 1; i < ib; ++i) {
            coverage[static_cast<std::size_t>(i)] += Weight;
        }
        coverage[static_cast<std::size_t>(ib)] += (b - static_cast<float>(ib)) * Weight;
    };
    bool solid = paint.IsSolid();
    Rgba8 color = paint.SolidColor();
    for (int y = iy0; y < iy1; ++y) {
        std::fill(coverage.begin(), coverage.end(), 0.0f);
        for (int sub = 0; sub < SubRows; ++sub) {
            float sy = static_cast<float>(y) + (static_cast<float>(sub) + 0.5f) * Weight;
            crossings.clear();
            for (std::size_t i = 0; i < points.size(); ++i) {
                Vector2 a = points[i];
                Vector2 b = points[(i + 1) % points.size()];
                // A horizontal edge adds no crossing, and would divide by zero in the formula
                // below.
                if (a.y == b.y) {
                    continue;
                }
                // The direction must be taken before the swap, which puts the point with the
                // smaller y in a and so loses it.
                int winding = a.y < b.y ? 1 : -1;
                if (a.y > b.y) {
                    std::swap(a, b);
                }
                // Half-open in y, so a vertex lying on the sample line between a rising and a
                // further rising edge counts once, not twice, and the winding sum returns to 0
                // after the last crossing.
                if (sy < a.y || sy >= b.y) {
                    continue;
                }
                crossings.push_back({a.x + (sy - a.y) * (b.x - a.x) / (b.y - a.y), winding});
            }
            std::sort(crossings.begin(), crossings.end(),
                      [](const Crossing& l, const Crossing& r) { return l.x < r.x; });
            int winding = 0;
            // The running sum is the winding number between neighbouring crossings. Each gap is
            // added at most once, so an area wound twice (sum 2) gets no more coverage than one
            // wound once.
            for (std::size_t i = 0; i + 1 < crossings.size(); ++i) {
                winding += crossings[i].winding;
                if (winding != 0) {
                    addSpan(crossings[i].x, crossings[i + 1].x);
                }
            }
        }
        Rgba8* row = _target.Row(y);
        for (int i = 0; i < width; ++i) {
            float c = coverage[static_cast<std::size_t>(i)];
            if (c <= 0.0f) {
                continue;
            }
            int x = ix0 + i;
            auto cover = static_cast<unsigned>(std::lround(std::min(c, 1.0f) * 255.0f));
            BlendOver(row[x],
                      solid ? color
                            : paint.At(static_cast<float>(x) + 0.5f, static_cast<float>(y) + 0.5f),
                      cover);
        }
    }
}

void Painter::DrawImage(const Image& source, int x, int y, Color tint) {
    Rgba8 t = Rgba8::FromColor(tint);
    bool plain = t == Rgba8{255, 255, 255, 255};
    // Clips in source coordinates: x = -3 starts at source column 3, and a 10 wide image at x = 95
    // on a 100 wide target stops after 5 columns. An image wholly outside leaves the loops empty.
    int sx0 = std::max(0, -x);
    int sy0 = std::max(0, -y);
    int sx1 = std::min(source.Width(), _target.Width() - x);
    int sy1 = std::min(source.Height(), _target.Height() - y);
    for (int sy = sy0; sy < sy1; ++sy) {
        const Rgba8* src = source.Row(sy);
        Rgba8* dst = _target.Row(sy + y) + x;
        for (int sx = sx0; sx < sx1; ++sx) {
            BlendOver(dst[sx], plain ? src[sx] : Modulate(src[sx], t));
        }
    }
}

void Painter::DrawImage(const Image& source, const Rect& destination, Color tint) {
    if (source.Empty() || destination.width <= 0.0f || destination.height <= 0.0f) {
        return;
    }
    Rgba8 t = Rgba8::FromColor(tint);
    // Source pixels per target pixel. A 10 wide image drawn 20 wide from x = 0 has scale 0.5, so
    // the first target centre, 0.5, samples the source at 0.25.
    float scaleX = static_cast<float>(source.Width()) / destination.width;
    float scaleY = static_cast<float>(source.Height()) / destination.height;
    float x0 = destination.XMin(), y0 = destination.YMin();
    float x1 = destination.XMax(), y1 = destination.YMax();
    int ix0 = std::max(0, static_cast<int>(std::floor(x0)));
    int iy0 = std::max(0, static_cast<int>(std::floor(y0)));
    int ix1 = std::min(_target.Width(), static_cast<int>(std::ceil(x1)));
    int iy1 = std::min(_target.Height(), static_cast<int>(std::ceil(y1)));
    for (int y = iy0; y < iy1; ++y) {
        float cy = static_cast<float>(y) + 0.5f;
        float coverY = Overlap(cy - 0.5f, cy + 0.5f, y0, y1);
        Rgba8* row = _target.Row(y);
        for (int x = ix0; x < ix1; ++x) {
            float cx = static_cast<float>(x) + 0.5f;
            // A destination edge inside a pixel fades that pixel by the covered fraction, as in
            // FillRect.
            float cover = coverY * Overlap(cx - 0.5f, cx + 0.5f, x0, x1);
            Rgba8 p = SampleBilinear(source, (cx - x0) * scaleX, (cy - y0) * scaleY);
            BlendOver(row[x], Modulate(p, t), static_cast<unsigned>(std::lround(cover * 255.0f)));
        }
    }
}

}  // namespace engine
