#include "engine/render/OffscreenRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/render/Sampling.h"

namespace engine {

namespace {

constexpr Rgba8 kWhite{255, 255, 255, 255};

// First pixel whose centre is at or right of `edge`.
int FirstCentre(float edge) {
    return static_cast<int>(std::ceil(edge - 0.5f));
}

// Affine attribute over a triangle: value(x, y) = dx * x + dy * y + c.
struct Plane {
    float dx = 0.0f;
    float dy = 0.0f;
    float c = 0.0f;
    [[nodiscard]] float At(float x, float y) const { return dx * x + dy * y + c; }
};

Plane MakePlane(const Vertex& a, const Vertex& b, const Vertex& c, float va, float vb, float vc,
                float inverseArea) {
    float e1x = b.position.x - a.position.x, e1y = b.position.y - a.position.y;
    float e2x = c.position.x - a.position.x, e2y = c.position.y - a.position.y;
    float d1 = vb - va, d2 = vc - va;
    Plane plane;
    plane.dx = (d1 * e2y - d2 * e1y) * inverseArea;
    plane.dy = (d2 * e1x - d1 * e2x) * inverseArea;
    plane.c = va - plane.dx * a.position.x - plane.dy * a.position.y;
    return plane;
}

std::uint8_t ToByte(float value) {
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

}  // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height) : _frame(width, height) {}

void OffscreenRenderer::Resize(int width, int height) {
    if (width != _frame.Width() || height != _frame.Height()) {
        _frame = Image(width, height);
    }
}

void OffscreenRenderer::Render(const RenderList& list) {
    Rgba8 clear = Rgba8::FromColor(list.ClearColor());
    _frame.Fill(clear);
    const Clip whole{0, 0, _frame.Width(), _frame.Height()};
    Clip clip = whole;
    const std::vector<Vertex>& vertices = list.Vertices();
    for (const RenderCommand& command : list.Commands()) {
        switch (command.type) {
            case RenderCommandType::Quad:
                DrawQuad(command.texture, vertices.data() + command.firstVertex, clip);
                break;
            case RenderCommandType::Triangles:
                for (std::uint32_t i = 0; i + 2 < command.vertexCount; i += 3) {
                    const Vertex* v = vertices.data() + command.firstVertex + i;
                    DrawTriangle(command.texture, v[0], v[1], v[2], clip);
                }
                break;
            case RenderCommandType::SetClip:
                if (!command.clipEnabled) {
                    clip = whole;
                } else {
                    const Rect& r = command.clip;
                    clip = {std::clamp(FirstCentre(r.XMin()), 0, whole.x1),
                            std::clamp(FirstCentre(r.YMin()), 0, whole.y1),
                            std::clamp(FirstCentre(r.XMax()), 0, whole.x1),
                            std::clamp(FirstCentre(r.YMax()), 0, whole.y1)};
                }
                break;
            case RenderCommandType::Text: {
                auto placed = PlaceText(list.Texts()[command.textIndex]);
                if (!placed) {
                    break;
                }
                Quad quad = Quad::FromRect(placed->rect);
                Vertex v[4] = {{quad.corners[0], {0.0f, 0.0f}, placed->tint},
                               {quad.corners[1], {1.0f, 0.0f}, placed->tint},
                               {quad.corners[2], {1.0f, 1.0f}, placed->tint},
                               {quad.corners[3], {0.0f, 1.0f}, placed->tint}};
                DrawQuad(placed->texture, v, clip);
                break;
            }
        }
    }
}

void OffscreenRenderer::DrawQuad(const Texture& texture, const Vertex* v, const Clip& clip) {
    bool aligned = v[0].position.y == v[1].position.y && v[3].position.y == v[2].position.y &&
                   v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                   v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y &&
                   v[0].uv.y == v[1].uv.y && v[3].uv.y == v[2].uv.y && v[0].uv.x == v[3].uv.x &&
                   v[1].uv.x == v[2].uv.x && v[0].color == v[1].color && v[0].color == v[2].color &&
                   v[0].color == v[3].color;
    if (aligned) {
        DrawAlignedRect(texture, v, clip);
        return;
    }
    DrawTriangle(texture, v[0], v[1], v[2], clip);
    DrawTriangle(texture, v[0], v[2], v[3], clip);
}

void OffscreenRenderer::DrawAlignedRect(const Texture& texture, const Vertex* v, const Clip& clip) {
    float x0 = v[0].position.x, x1 = v[1].position.x;
    float y0 = v[0].position.y, y1 = v[3].position.y;
    int px0 = std::max(clip.x0, FirstCentre(x0));
    int px1 = std::min(clip.x1, FirstCentre(x1));
    int py0 = std::max(clip.y0, FirstCentre(y0));
    int py1 = std::min(clip.y1, FirstCentre(y1));
    if (px0 >= px1 || py0 >= py1) {
        return;
    }
    Rgba8 tint = v[0].color;
    if (!texture || texture.GetImage().Empty()) {
        if (texture) {
            return;
        }
        for (int y = py0; y < py1; ++y) {
            Rgba8* row = _frame.Row(y);
            if (tint.a == 255) {
                std::fill(row + px0, row + px1, tint);
            } else {
                for (int x = px0; x < px1; ++x) {
                    BlendOver(row[x], tint);
                }
            }
        }
        return;
    }
    const Image& image = texture.GetImage();
    float texW = static_cast<float>(image.Width());
    float texH = static_cast<float>(image.Height());
    float stepX = (v[1].uv.x - v[0].uv.x) * texW / (x1 - x0);
    float stepY = (v[3].uv.y - v[0].uv.y) * texH / (y1 - y0);
    float startX = v[0].uv.x * texW + (static_cast<float>(px0) + 0.5f - x0) * stepX;
    float startY = v[0].uv.y * texH + (static_cast<float>(py0) + 0.5f - y0) * stepY;
    bool plainTint = tint == kWhite;
    auto nearCentre = [](float t) { return std::fabs(t - std::floor(t) - 0.5f) < 1e-3f; };
    if (std::fabs(stepX - 1.0f) < 1e-4f && std::fabs(stepY - 1.0f) < 1e-4f && nearCentre(startX) &&
        nearCentre(startY)) {
        // Texel-for-pixel: copy, no filtering, so text and pixel art stay crisp.
        int tx0 = static_cast<int>(std::floor(startX));
        int ty0 = static_cast<int>(std::floor(startY));
        for (int y = py0; y < py1; ++y) {
            int ty = std::clamp(ty0 + (y - py0), 0, image.Height() - 1);
            const Rgba8* src = image.Row(ty);
            Rgba8* row = _frame.Row(y);
            for (int x = px0; x < px1; ++x) {
                int tx = std::clamp(tx0 + (x - px0), 0, image.Width() - 1);
                Rgba8 p = src[tx];
                if (p.a == 0) {
                    continue;
                }
                BlendOver(row[x], plainTint ? p : Modulate(p, tint));
            }
        }
        return;
    }
    for (int y = py0; y < py1; ++y) {
        float ty = startY + static_cast<float>(y - py0) * stepY;
        Rgba8* row = _frame.Row(y);
        float tx = startX;
        for (int x = px0; x < px1; ++x, tx += stepX) {
            Rgba8 p = SampleBilinear(image, tx, ty);
            if (p.a == 0) {
                continue;
            }
            BlendOver(row[x], plainTint ? p : Modulate(p, tint));
        }
    }
}

void OffscreenRenderer::DrawTriangle(const Texture& texture, const Vertex& a, const Vertex& b,
                                     const Vertex& c, const Clip& clip) {
    float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 (c.position.x - a.position.x) * (b.position.y - a.position.y);
    if (std::fabs(area) < 1e-8f) {
        return;
    }
    if (texture && texture.GetImage().Empty()) {
        return;
    }
    float inverseArea = 1.0f / area;
    const Image* image = texture ? &texture.GetImage() : nullptr;
    float texW = image ? static_cast<float>(image->Width()) : 0.0f;
    float texH = image ? static_cast<float>(image->Height()) : 0.0f;
    Plane u = MakePlane(a, b, c, a.uv.x * texW, b.uv.x * texW, c.uv.x * texW, inverseArea);
    Plane v = MakePlane(a, b, c, a.uv.y * texH, b.uv.y * texH, c.uv.y * texH, inverseArea);
    bool uniform = a.color == b.color && a.color == c.color;
    Plane cr, cg, cb, ca;
    if (!uniform) {
        cr = MakePlane(a, b, c, a.color.r, b.color.r, c.color.r, inverseArea);
        cg = MakePlane(a, b, c, a.color.g, b.color.g, c.color.g, inverseArea);
        cb = MakePlane(a, b, c, a.color.b, b.color.b, c.color.b, inverseArea);
        ca = MakePlane(a, b, c, a.color.a, b.color.a, c.color.a, inverseArea);
    }
    float minY = std::min({a.position.y, b.position.y, c.position.y});
    float maxY = std::max({a.position.y, b.position.y, c.position.y});
    int py0 = std::max(clip.y0, FirstCentre(minY));
    int py1 = std::min(clip.y1, FirstCentre(maxY));
    const Vector2 points[3] = {a.position, b.position, c.position};
    for (int y = py0; y < py1; ++y) {
        float yc = static_cast<float>(y) + 0.5f;
        float left = 1e30f;
        float right = -1e30f;
        for (int e = 0; e < 3; ++e) {
            Vector2 p = points[e];
            Vector2 q = points[(e + 1) % 3];
            if (p.y == q.y) {
                continue;
            }
            // Order the ends by y so a shared edge gives both triangles the same x.
            if (p.y > q.y || (p.y == q.y && p.x > q.x)) {
                std::swap(p, q);
            }
            if (yc < p.y || yc >= q.y) {
                continue;
            }
            float x = p.x + (yc - p.y) * (q.x - p.x) / (q.y - p.y);
            left = std::min(left, x);
            right = std::max(right, x);
        }
        int px0 = std::max(clip.x0, FirstCentre(left));
        int px1 = std::min(clip.x1, FirstCentre(right));
        if (px0 >= px1) {
            continue;
        }
        Rgba8* row = _frame.Row(y);
        float xc = static_cast<float>(px0) + 0.5f;
        float tu = u.At(xc, yc);
        float tv = v.At(xc, yc);
        for (int x = px0; x < px1; ++x, xc += 1.0f, tu += u.dx, tv += v.dx) {
            Rgba8 color = a.color;
            if (!uniform) {
                color = {ToByte(cr.At(xc, yc)), ToByte(cg.At(xc, yc)), ToByte(cb.At(xc, yc)),
                         ToByte(ca.At(xc, yc))};
            }
            Rgba8 p = color;
            if (image != nullptr) {
                p = SampleBilinear(*image, tu, tv);
                if (color != kWhite) {
                    p = Modulate(p, color);
                }
            }
            BlendOver(row[x], p);
        }
    }
}

}  // namespace engine
