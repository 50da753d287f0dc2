#include "engine/render/OffscreenRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "engine/render/Sampling.h"

namespace engine {

namespace {

static_assert(std::endian::native == std::endian::little,
              "packed pixels assume the r, g, b, a bytes of Rgba8 are the low to high bytes");
static_assert(sizeof(Rgba8) == 4);

constexpr std::uint32_t LowLanes = 0x00FF00FF;

// The per-pixel helpers run millions of times a frame; a call each would cost more than them.
#define KIVO_PIXEL_INLINE [[gnu::always_inline]] inline

// x / 255 rounded, exact for x up to 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) {
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

std::uint32_t Premultiply(Rgba8 p) {
    return Div255(p.r * p.a) | (Div255(p.g * p.a) << 8) | (Div255(p.b * p.a) << 16) |
           (static_cast<std::uint32_t>(p.a) << 24);
}

// (1 - w/256) * a + w/256 * b on all four bytes at once, two lanes of 16 bits per step.
KIVO_PIXEL_INLINE std::uint32_t LerpPacked(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    std::uint32_t rb = (((a & LowLanes) * (256 - w) + (b & LowLanes) * w) >> 8) & LowLanes;
    std::uint32_t ag = (((a >> 8) & LowLanes) * (256 - w) + ((b >> 8) & LowLanes) * w) & ~LowLanes;
    return rb | ag;
}

// Each byte times the matching byte of `tint` / 255 (tint premultiplied too).
KIVO_PIXEL_INLINE std::uint32_t Modulate(std::uint32_t p, std::uint32_t tint) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        out |= Div255(((p >> shift) & 0xFF) * ((tint >> shift) & 0xFF)) << shift;
    }
    return out;
}

// Premultiplied source over the straight-alpha frame pixel.
KIVO_PIXEL_INLINE void Blend(Rgba8& pixel, std::uint32_t src) {
    std::uint32_t sa = src >> 24;
    if (sa == 0) {
        return;
    }
    std::uint32_t dst;
    std::memcpy(&dst, &pixel, 4);
    if (sa == 255) {
        std::memcpy(static_cast<void*>(&pixel), &src, 4);
        return;
    }
    std::uint32_t inv = 255 - sa;
    if ((dst >> 24) == 255) {
        // Opaque frame (the usual case): straight and premultiplied agree.
        std::uint32_t rb = dst & LowLanes;
        std::uint32_t ag = (dst >> 8) & LowLanes;
        rb = rb * inv + 0x00800080;
        ag = ag * inv + 0x00800080;
        rb = ((rb + ((rb >> 8) & LowLanes)) >> 8) & LowLanes;
        ag = ((ag + ((ag >> 8) & LowLanes)) >> 8) & LowLanes;
        std::uint32_t out = (src + (rb | (ag << 8))) | 0xFF000000u;
        std::memcpy(static_cast<void*>(&pixel), &out, 4);
        return;
    }
    // See-through frame: premultiply the destination, combine, and divide back.
    std::uint32_t da = pixel.a;
    std::uint32_t outA = sa + Div255(da * inv);
    if (outA == 0) {
        return;
    }
    auto channel = [&](std::uint32_t s, std::uint32_t d) {
        std::uint32_t premultiplied = s + Div255(Div255(d * da) * inv);
        return static_cast<std::uint8_t>(
            std::min<std::uint32_t>(255, (premultiplied * 255 + outA / 2) / outA));
    };
    pixel = {channel(src & 0xFF, pixel.r), channel((src >> 8) & 0xFF, pixel.g),
             channel((src >> 16) & 0xFF, pixel.b), static_cast<std::uint8_t>(outA)};
}

// First pixel whose centre is at or right of `edge`.
int FirstCentre(float edge) {
    return static_cast<int>(std::ceil(edge - 0.5f));
}

// 16.16 fixed point texel position of a pixel centre, shifted so that texel i's centre is i.
std::int32_t ToFixed(float texel) {
    return static_cast<std::int32_t>(std::lround((texel - 0.5f) * 65536.0f));
}

template <typename Texels>
KIVO_PIXEL_INLINE std::uint32_t SampleFixed(const Texels& image, std::int32_t fx, std::int32_t fy) {
    std::int32_t maxX = (image.width - 1) << 16;
    std::int32_t maxY = (image.height - 1) << 16;
    fx = std::clamp(fx, 0, maxX);
    fy = std::clamp(fy, 0, maxY);
    int ix = fx >> 16;
    int iy = fy >> 16;
    std::uint32_t wx = (static_cast<std::uint32_t>(fx) >> 8) & 0xFF;
    std::uint32_t wy = (static_cast<std::uint32_t>(fy) >> 8) & 0xFF;
    int ix1 = std::min(ix + 1, image.width - 1);
    int iy1 = std::min(iy + 1, image.height - 1);
    const std::uint32_t* row0 = image.pixels.data() + static_cast<std::size_t>(iy) * image.width;
    const std::uint32_t* row1 = image.pixels.data() + static_cast<std::size_t>(iy1) * image.width;
    std::uint32_t top = LerpPacked(row0[ix], row0[ix1], wx);
    std::uint32_t bottom = LerpPacked(row1[ix], row1[ix1], wx);
    return LerpPacked(top, bottom, wy);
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

const OffscreenRenderer::Premultiplied* OffscreenRenderer::Prepare(const Texture& texture) {
    auto it = _textures.find(texture.Id());
    if (it == _textures.end()) {
        const Image& image = texture.GetImage();
        CachedTexture cached;
        cached.lifetime = texture.Lifetime();
        cached.pixels.width = image.Width();
        cached.pixels.height = image.Height();
        cached.pixels.pixels.resize(static_cast<std::size_t>(image.Width()) * image.Height());
        const Rgba8* source = image.Data();
        for (std::size_t i = 0; i < cached.pixels.pixels.size(); ++i) {
            cached.pixels.pixels[i] = Premultiply(source[i]);
        }
        it = _textures.emplace(texture.Id(), std::move(cached)).first;
    }
    return &it->second.pixels;
}

void OffscreenRenderer::DropUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        it = it->second.lifetime.expired() ? _textures.erase(it) : std::next(it);
    }
}

void OffscreenRenderer::Render(const RenderList& list) {
    DropUnusedTextures();
    _frame.Fill(Rgba8::FromColor(list.ClearColor()));
    const Clip whole{0, 0, _frame.Width(), _frame.Height()};
    Clip clip = whole;
    const std::vector<Vertex>& vertices = list.Vertices();
    for (const RenderCommand& command : list.Commands()) {
        switch (command.type) {
            case RenderCommandType::Quad:
                DrawQuad(command.texture, vertices.data() + command.firstVertex, clip);
                break;
            case RenderCommandType::Triangles: {
                if (command.texture && command.texture.GetImage().Empty()) {
                    break;
                }
                const Premultiplied* texture = command.texture ? Prepare(command.texture) : nullptr;
                for (std::uint32_t i = 0; i + 2 < command.vertexCount; i += 3) {
                    const Vertex* v = vertices.data() + command.firstVertex + i;
                    DrawTriangle(texture, v[0], v[1], v[2], clip);
                }
                break;
            }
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
    if (texture && texture.GetImage().Empty()) {
        return;
    }
    const Premultiplied* texels = texture ? Prepare(texture) : nullptr;
    bool aligned = v[0].position.y == v[1].position.y && v[3].position.y == v[2].position.y &&
                   v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                   v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y &&
                   v[0].uv.y == v[1].uv.y && v[3].uv.y == v[2].uv.y && v[0].uv.x == v[3].uv.x &&
                   v[1].uv.x == v[2].uv.x && v[0].color == v[1].color && v[0].color == v[2].color &&
                   v[0].color == v[3].color;
    if (aligned) {
        DrawAlignedRect(texels, texture.GetImage(), v, clip);
        return;
    }
    DrawTriangle(texels, v[0], v[1], v[2], clip);
    DrawTriangle(texels, v[0], v[2], v[3], clip);
}

void OffscreenRenderer::DrawAlignedRect(const Premultiplied* texture, const Image& straight,
                                        const Vertex* v, const Clip& clip) {
    float x0 = v[0].position.x, x1 = v[1].position.x;
    float y0 = v[0].position.y, y1 = v[3].position.y;
    int px0 = std::max(clip.x0, FirstCentre(x0));
    int px1 = std::min(clip.x1, FirstCentre(x1));
    int py0 = std::max(clip.y0, FirstCentre(y0));
    int py1 = std::min(clip.y1, FirstCentre(y1));
    if (px0 >= px1 || py0 >= py1) {
        return;
    }
    std::uint32_t tint = Premultiply(v[0].color);
    if (texture == nullptr) {
        for (int y = py0; y < py1; ++y) {
            Rgba8* row = _frame.Row(y);
            for (int x = px0; x < px1; ++x) {
                Blend(row[x], tint);
            }
        }
        return;
    }
    bool plainTint = tint == 0xFFFFFFFFu;
    float texW = static_cast<float>(texture->width);
    float texH = static_cast<float>(texture->height);
    float stepX = (v[1].uv.x - v[0].uv.x) * texW / (x1 - x0);
    float stepY = (v[3].uv.y - v[0].uv.y) * texH / (y1 - y0);
    float startX = v[0].uv.x * texW + (static_cast<float>(px0) + 0.5f - x0) * stepX;
    float startY = v[0].uv.y * texH + (static_cast<float>(py0) + 0.5f - y0) * stepY;
    auto nearCentre = [](float t) { return std::fabs(t - std::floor(t) - 0.5f) < 1e-3f; };
    if (std::fabs(stepX - 1.0f) < 1e-4f && std::fabs(stepY - 1.0f) < 1e-4f && nearCentre(startX) &&
        nearCentre(startY)) {
        // Texel-for-pixel: copy, no filtering, so text and pixel art stay crisp. Straight
        // pixels here, so a copy onto a see-through frame keeps every value exactly.
        const Image& image = straight;
        Rgba8 straightTint = v[0].color;
        int tx0 = static_cast<int>(std::floor(startX));
        int ty0 = static_cast<int>(std::floor(startY));
        int width = image.Width();
        // Pixels whose texel lies inside the texture; the edge texel repeats outside it.
        int inside0 = std::clamp(px0 - tx0, px0, px1);
        int inside1 = std::clamp(px0 - tx0 + width, inside0, px1);
        for (int y = py0; y < py1; ++y) {
            const Rgba8* src = image.Row(std::clamp(ty0 + (y - py0), 0, image.Height() - 1));
            Rgba8* row = _frame.Row(y);
            auto put = [&](int x, Rgba8 p) {
                BlendOver(row[x], plainTint ? p : engine::Modulate(p, straightTint));
            };
            for (int x = px0; x < inside0; ++x) {
                put(x, src[0]);
            }
            const Rgba8* texel = src + (tx0 + (inside0 - px0));
            for (int x = inside0; x < inside1; ++x) {
                put(x, *texel++);
            }
            for (int x = inside1; x < px1; ++x) {
                put(x, src[width - 1]);
            }
        }
        return;
    }
    // Every row maps x to the same texel columns: work them out once per quad.
    int columns = px1 - px0;
    _columnIndex.resize(static_cast<std::size_t>(columns) * 2);
    _columnWeight.resize(static_cast<std::size_t>(columns));
    std::int32_t maxX = (texture->width - 1) << 16;
    std::int32_t fx = ToFixed(startX);
    std::int32_t fixedStepX = static_cast<std::int32_t>(std::lround(stepX * 65536.0f));
    for (int i = 0; i < columns; ++i, fx += fixedStepX) {
        std::int32_t clamped = std::clamp(fx, 0, maxX);
        int ix = clamped >> 16;
        _columnIndex[static_cast<std::size_t>(i) * 2] = ix;
        _columnIndex[static_cast<std::size_t>(i) * 2 + 1] = std::min(ix + 1, texture->width - 1);
        _columnWeight[static_cast<std::size_t>(i)] =
            (static_cast<std::uint32_t>(clamped) >> 8) & 0xFF;
    }
    std::int32_t maxY = (texture->height - 1) << 16;
    for (int y = py0; y < py1; ++y) {
        std::int32_t fy =
            std::clamp(ToFixed(startY + static_cast<float>(y - py0) * stepY), 0, maxY);
        int iy = fy >> 16;
        std::uint32_t wy = (static_cast<std::uint32_t>(fy) >> 8) & 0xFF;
        const std::uint32_t* row0 =
            texture->pixels.data() + static_cast<std::size_t>(iy) * texture->width;
        const std::uint32_t* row1 =
            texture->pixels.data() +
            static_cast<std::size_t>(std::min(iy + 1, texture->height - 1)) * texture->width;
        Rgba8* row = _frame.Row(y) + px0;
        const int* index = _columnIndex.data();
        for (int i = 0; i < columns; ++i, index += 2) {
            std::uint32_t wx = _columnWeight[static_cast<std::size_t>(i)];
            std::uint32_t top = LerpPacked(row0[index[0]], row0[index[1]], wx);
            std::uint32_t bottom = LerpPacked(row1[index[0]], row1[index[1]], wx);
            std::uint32_t p = LerpPacked(top, bottom, wy);
            Blend(row[i], plainTint ? p : Modulate(p, tint));
        }
    }
}

void OffscreenRenderer::DrawTriangle(const Premultiplied* texture, const Vertex& a, const Vertex& b,
                                     const Vertex& c, const Clip& clip) {
    float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 (c.position.x - a.position.x) * (b.position.y - a.position.y);
    if (std::fabs(area) < 1e-8f) {
        return;
    }
    float inverseArea = 1.0f / area;
    float texW = texture ? static_cast<float>(texture->width) : 0.0f;
    float texH = texture ? static_cast<float>(texture->height) : 0.0f;
    Plane u = MakePlane(a, b, c, a.uv.x * texW, b.uv.x * texW, c.uv.x * texW, inverseArea);
    Plane v = MakePlane(a, b, c, a.uv.y * texH, b.uv.y * texH, c.uv.y * texH, inverseArea);
    bool uniform = a.color == b.color && a.color == c.color;
    std::uint32_t tint = Premultiply(a.color);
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
    std::int32_t fixedStepU = static_cast<std::int32_t>(std::lround(u.dx * 65536.0f));
    std::int32_t fixedStepV = static_cast<std::int32_t>(std::lround(v.dx * 65536.0f));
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
            if (p.y > q.y) {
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
        std::int32_t fu = ToFixed(u.At(xc, yc));
        std::int32_t fv = ToFixed(v.At(xc, yc));
        for (int x = px0; x < px1; ++x, xc += 1.0f, fu += fixedStepU, fv += fixedStepV) {
            std::uint32_t color = tint;
            if (!uniform) {
                color = Premultiply({ToByte(cr.At(xc, yc)), ToByte(cg.At(xc, yc)),
                                     ToByte(cb.At(xc, yc)), ToByte(ca.At(xc, yc))});
            }
            std::uint32_t p = color;
            if (texture != nullptr) {
                p = SampleFixed(*texture, fu, fv);
                if (color != 0xFFFFFFFFu) {
                    p = Modulate(p, color);
                }
            }
            Blend(row[x], p);
        }
    }
}

}  // namespace engine
