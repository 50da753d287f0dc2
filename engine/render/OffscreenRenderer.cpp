/*
 * Draws a RenderList into a CPU image, doing as little as the difference from the previous frame
 * allows. Resolve flattens the commands into items with their own vertices, clip and row range;
 * these are compared with the last frame's to find the horizontal bands that must be redrawn and
 * the leading items whose result can be reused. DrawBand then draws the chosen bands, on worker
 * threads when the frame is tall enough, each writing only its own rows. Texels are premultiplied
 * and packed for filtering, while the frame itself keeps straight alpha. Render swaps the item
 * lists at the end, so the next frame has something to compare with.
 */
#include "engine/render/OffscreenRenderer.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/Sampling.h"

namespace engine {

namespace {

static_assert(std::endian::native == std::endian::little,
              "packed pixels assume the r, g, b, a bytes of Rgba8 are the low to high bytes");
// Blend copies four bytes per pixel and the vector code loads four neighbouring pixels as one
// 16-byte register, so Rgba8 may not gain padding or fields.
static_assert(sizeof(Rgba8) == 4);

// Selects bytes 0 and 2 (red and blue), leaving a free byte above each for the product of a
// multiplication. Shifting a pixel right by 8 first selects green and alpha the same way.
constexpr std::uint32_t LowLanes = 0x00FF00FF;

// Frames shorter than this are drawn on the calling thread alone.
constexpr int SmallFrameRows = 256;

// The per-pixel helpers run millions of times a frame; a call each would cost more than them.
#define KIVO_PIXEL_INLINE [[gnu::always_inline]] inline

// x / 255 rounded, exact for x up to 255 * 255.
constexpr std::uint32_t Div255(std::uint32_t x) {
    // For example 1000 becomes 1128, then 1128 + 4 = 1132, and 1132 >> 8 = 4, which is 3.92
    // rounded.
    return (x + 128 + ((x + 128) >> 8)) >> 8;
}

// Red goes to the low byte and alpha to the high one, each colour scaled by alpha: {255, 128, 0,
// 128} becomes 128, 64, 0, 128. A texel with zero alpha becomes 0 altogether, so its hidden colour
// cannot bleed into its neighbours when filtered.
std::uint32_t Premultiply(Rgba8 p) {
    return Div255(p.r * p.a) | (Div255(p.g * p.a) << 8) | (Div255(p.b * p.a) << 16) |
           (static_cast<std::uint32_t>(p.a) << 24);
}

// (1 - w/256) * a + w/256 * b on all four bytes at once, two lanes of 16 bits per step.
KIVO_PIXEL_INLINE std::uint32_t LerpPacked(std::uint32_t a, std::uint32_t b, std::uint32_t w) {
    // The weights add up to 256, so a lane reaches at most 255 * 256 = 65280 and never carries
    // into the lane above it.
    std::uint32_t rb = (((a & LowLanes) * (256 - w) + (b & LowLanes) * w) >> 8) & LowLanes;
    // Green and alpha were shifted down before the multiplication, so their products already sit
    // one byte higher, where they belong. Masking off the fraction is enough and no shift back is
    // needed.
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
    // In a premultiplied pixel no colour exceeds the alpha, so zero alpha means there is nothing
    // to add.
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
        // This is Div255 on two lanes at once, the constant being its +128 for each lane. The
        // largest lane is 255 * 255 + 128 = 65153, and the 254 added next gives 65407, still
        // within 16 bits.
        rb = rb * inv + 0x00800080;
        ag = ag * inv + 0x00800080;
        rb = ((rb + ((rb >> 8) & LowLanes)) >> 8) & LowLanes;
        ag = ((ag + ((ag >> 8) & LowLanes)) >> 8) & LowLanes;
        // The bytes are added without a clamp. A premultiplied source colour is at most `sa` and
        // the scaled frame colour at most 255 - `sa`, so no sum passes 255. A source that is not
        // premultiplied would carry into the next channel.
        std::uint32_t out = (src + (rb | (ag << 8))) | 0xFF000000u;
        std::memcpy(static_cast<void*>(&pixel), &out, 4);
        return;
    }
    // See-through frame: premultiply the destination, combine, and divide back.
    std::uint32_t da = pixel.a;
    // With `sa` = 128 over a frame alpha of 128, the frame keeps Div255(128 * 127) = 64 and the
    // result is 192. White over black then gives (128 * 255 + 96) / 192 = 170 in each colour
    // channel, stored straight again.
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
    // Used for both ends of a range, this makes ranges half open. Two shapes meeting at x = 10.5
    // both get 10 here: the left one stops before pixel 10 and the right one starts with it, so no
    // pixel is drawn twice or missed.
    return static_cast<int>(std::ceil(edge - 0.5f));
}

// 16.16 fixed point texel position of a pixel centre, shifted so that texel i's centre is i.
std::int32_t ToFixed(float texel) {
    // The border between texels 2 and 3 is 3.0 and becomes 2.5 * 65536 = 163840. The upper bits
    // give index 2 and the next eight bits give weight 128, halfway to texel 3.
    return static_cast<std::int32_t>(std::lround((texel - 0.5f) * 65536.0f));
}

// Bilinear lookup in premultiplied texels. Positions are clamped before they are split into index
// and weight, so coordinates outside the texture repeat its edge. In the last column or row the
// second neighbour is the same texel again. The texture must have at least one texel, which holds
// because Resolve drops items whose image is empty.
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

// Solves for the two slopes from the value differences along the edges a-b and a-c. `inverseArea`
// is one over the cross product of those edges, worked out once by DrawTriangle for all its
// planes; its sign makes either winding come out right. For corners (0,0), (4,0), (0,2) with
// values 0, 8, 0 the product is 8, so dx = 8 * 2 / 8 = 2 and dy = 0.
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
    // Interpolated values can land slightly outside 0..255 through float rounding, and without the
    // clamp they would wrap in the cast.
    return static_cast<std::uint8_t>(std::clamp(std::lround(value), 0L, 255L));
}

#if defined(__SSE2__)
// Four pixels at a time, two to a register in 16-bit lanes: the same integer steps as the scalar
// helpers above, so the results are identical to the bit (every sum stays below 2^16).
struct Four {
    __m128i lo;  // pixels 0 and 1
    __m128i hi;  // pixels 2 and 3
};

// Interleaving with zero widens each byte to a 16-bit lane. The load is the unaligned kind, since
// a row range may start at any pixel.
KIVO_PIXEL_INLINE Four Unpack(const std::uint32_t* pixels) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(pixels));
    const __m128i zero = _mm_setzero_si128();
    return {_mm_unpacklo_epi8(v, zero), _mm_unpackhi_epi8(v, zero)};
}

KIVO_PIXEL_INLINE __m128i Pack(const Four& f) {
    return _mm_packus_epi16(f.lo, f.hi);
}

// Each pixel's weight in its four lanes.
KIVO_PIXEL_INLINE Four Weights(const std::uint32_t* w) {
    const auto lane = [](std::uint32_t v) { return static_cast<short>(v); };
    return {_mm_set_epi16(lane(w[1]), lane(w[1]), lane(w[1]), lane(w[1]), lane(w[0]), lane(w[0]),
                          lane(w[0]), lane(w[0])),
            _mm_set_epi16(lane(w[3]), lane(w[3]), lane(w[3]), lane(w[3]), lane(w[2]), lane(w[2]),
                          lane(w[2]), lane(w[2]))};
}

// Products and their sum stay at or below 65280, so keeping the low 16 bits loses nothing. The
// shift must be the logical one, because lanes above 32767 would count as negative in an
// arithmetic shift.
KIVO_PIXEL_INLINE __m128i Lerp16(__m128i a, __m128i b, __m128i w) {
    const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(256), w);
    return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(a, inverse), _mm_mullo_epi16(b, w)), 8);
}

KIVO_PIXEL_INLINE __m128i Div255x16(__m128i x) {
    const __m128i t = _mm_add_epi16(x, _mm_set1_epi16(128));
    return _mm_srli_epi16(_mm_add_epi16(t, _mm_srli_epi16(t, 8)), 8);
}

// Premultiplied `src` over four opaque frame pixels `dst` (see Blend: with an opaque frame an
// alpha of 0 or 255 needs no case of its own).
KIVO_PIXEL_INLINE __m128i BlendOpaque(const Four& src, const Four& dst) {
    auto half = [](__m128i s, __m128i d) {
        // Copies lane 3, the alpha, into all four lanes of its pixel: the low shuffle does this
        // for the first pixel and the high shuffle for the second.
        const __m128i alpha = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, _MM_SHUFFLE(3, 3, 3, 3)),
                                                  _MM_SHUFFLE(3, 3, 3, 3));
        const __m128i inverse = _mm_sub_epi16(_mm_set1_epi16(255), alpha);
        return _mm_add_epi16(s, Div255x16(_mm_mullo_epi16(d, inverse)));
    };
    const __m128i out = _mm_packus_epi16(half(src.lo, dst.lo), half(src.hi, dst.hi));
    return _mm_or_si128(out, _mm_set1_epi32(static_cast<int>(0xFF000000u)));
}

KIVO_PIXEL_INLINE bool AllOpaque(__m128i dst) {
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    // The comparison sets all bytes of a matching pixel and movemask takes one bit per byte, so
    // 0xFFFF means that all four pixels have alpha 255.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(dst, alpha), alpha)) == 0xFFFF;
}
#endif

}  // namespace

OffscreenRenderer::OffscreenRenderer(int width, int height) : _frame(width, height) {
    // Seven default threads give (7 + 1) * 16 = 128 bands; none gives a single band. Render lowers
    // the number again for frames with too few rows.
    const int threads = RenderBands::DefaultThreadCount();
    // Many bands per thread even out rows that cost more than others, and let the few rows
    // that change in a frame (the bands left as they were cost nothing) spread over the threads.
    SetBandCount(threads > 0 ? (threads + 1) * 16 : 1);
}

OffscreenRenderer::~OffscreenRenderer() = default;

void OffscreenRenderer::Resize(int width, int height) {
    if (width != _frame.Width() || height != _frame.Height()) {
        _frame = Image(width, height);
        _kept = Image();
        _keptItems = 0;
        // Zero never equals a band count, which is at least 1, so the next Render cannot take the
        // new blank frame for the last picture and draws every band.
        _recordedBands = 0;
    }
}

void OffscreenRenderer::SetBandCount(int bands) {
    _bandCount = std::max(1, bands);
    // Each band has its own scratch buffers, so bands drawn at the same time never share them.
    _scratch.resize(static_cast<std::size_t>(_bandCount));
    // Started by the first frame big enough to need them.
    const int threads = std::min(_bandCount - 1, RenderBands::DefaultThreadCount());
    if (_workers && _workers->ThreadCount() != threads) {
        _workers.reset();
    }
}

void OffscreenRenderer::SetKeepUnchangedStart(bool keep) {
    // The count has to be cleared together with the image. If keeping were turned on again with a
    // count left over, Render would copy its start from rows that are gone.
    _keepUnchangedStart = keep;
    if (!keep) {
        _kept = Image();
        _keptItems = 0;
    }
}

// Converts a texture to premultiplied texels the first time its id is seen and returns the stored
// copy afterwards. Items hold the returned pointer until the frame is drawn, so no entry may be
// erased between Resolve and the last DrawBand; Render drops expired entries before it resolves
// for this reason. The lifetime stored beside the pixels is what later tells that the texture is
// gone.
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

// Erases the converted copies of textures that no longer exist. Items of the last frame may still
// point at such a copy, which does no harm because the comparison with them goes by texture id and
// never follows the pointer.
void OffscreenRenderer::DropUnusedTextures() {
    for (auto it = _textures.begin(); it != _textures.end();) {
        it = it->second.lifetime.expired() ? _textures.erase(it) : std::next(it);
    }
}

// Everything that touches shared state (the texture cache, the fonts) happens here, on the
// calling thread, so the bands only read it.
void OffscreenRenderer::Resolve(const RenderList& list) {
    // Commands are read in order. A SetClip adds no item but changes the clip that later items
    // copy, so each item can then be drawn, compared or skipped by itself.
    _items.clear();
    _itemVertices.clear();
    _textTextures.clear();
    _clearColor = list.ClearColor();
    const Clip whole{0, 0, _frame.Width(), _frame.Height()};
    Clip clip = whole;
    const std::vector<Vertex>& vertices = list.Vertices();
    auto add = [&](Item::Kind kind, const Texture& texture, const Vertex* first,
                   std::uint32_t count) {
        // A texture without pixels draws nothing, and sampling needs at least one texel. A command
        // with no texture at all goes on and becomes a solid fill.
        if (texture && texture.GetImage().Empty()) {
            return;
        }
        Item item;
        item.kind = kind;
        item.texels = texture ? Prepare(texture) : nullptr;
        item.straight = &texture.GetImage();
        item.textureId = texture.Id();
        // An index rather than a pointer, because _itemVertices may move as it grows and is
        // swapped with the last frame's vertices after drawing.
        item.firstVertex = static_cast<std::uint32_t>(_itemVertices.size());
        item.vertexCount = count;
        item.clip = clip;
        float minY = std::numeric_limits<float>::infinity();
        float maxY = -minY;
        bool numbers = true;
        for (std::uint32_t k = 0; k < count; ++k) {
            // std::min and std::max keep the earlier value when the new one is NaN, so it would go
            // unnoticed without this test and the row range could come out too small.
            numbers = numbers && !std::isnan(first[k].position.y);
            minY = std::min(minY, first[k].position.y);
            maxY = std::max(maxY, first[k].position.y);
        }
        if (clip.x0 < clip.x1 && numbers && minY <= maxY) {
            // A row counts when the item could reach its pixel centres; one more either side.
            item.rowFrom = static_cast<int>(std::clamp(
                std::floor(minY) - 1.0f, static_cast<float>(clip.y0), static_cast<float>(clip.y1)));
            // Clamping is done in float before the cast, so infinite or huge positions still give
            // a valid row. With y from 10.2 to 20.7 in a clip of rows 0 to 100 the item gets rows
            // 9 up to, not including, 22. The range may be too wide but not too narrow, or a band
            // that needs redrawing would be skipped.
            item.rowTo = static_cast<int>(std::clamp(
                std::ceil(maxY) + 1.0f, static_cast<float>(clip.y0), static_cast<float>(clip.y1)));
        } else if (clip.x0 < clip.x1 && count > 0) {
            // Positions that are not numbers: the whole clip, to be safe.
            item.rowFrom = clip.y0;
            item.rowTo = clip.y1;
        }
        _itemVertices.insert(_itemVertices.end(), first, first + count);
        _items.push_back(item);
    };
    for (const RenderCommand& command : list.Commands()) {
        switch (command.type) {
            case RenderCommandType::Quad:
                add(Item::Kind::Quad, command.texture, vertices.data() + command.firstVertex, 4);
                break;
            case RenderCommandType::Triangles:
                // Drops vertices that do not complete a triangle: 8 become 6.
                add(Item::Kind::Triangles, command.texture, vertices.data() + command.firstVertex,
                    command.vertexCount / 3 * 3);
                break;
            case RenderCommandType::SetClip:
                if (!command.clipEnabled) {
                    clip = whole;
                } else {
                    const Rect& r = command.clip;
                    // A pixel is inside the clip when its centre is, so x from 10.4 to 20.6 keeps
                    // pixels 10 to 20. Each SetClip replaces the previous clip instead of
                    // narrowing it, and an inverted rectangle leaves nothing to draw.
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
                // Text becomes an ordinary quad showing its whole texture. The corners run top
                // left, top right, bottom right, bottom left, the order DrawItem expects when it
                // looks for an upright rectangle.
                Quad quad = Quad::FromRect(placed->rect);
                const Vertex v[4] = {{quad.corners[0], {0.0f, 0.0f}, placed->tint},
                                     {quad.corners[1], {1.0f, 0.0f}, placed->tint},
                                     {quad.corners[2], {1.0f, 1.0f}, placed->tint},
                                     {quad.corners[3], {0.0f, 1.0f}, placed->tint}};
                _textTextures.push_back(placed->texture);
                add(Item::Kind::Quad, _textTextures.back(), v, 4);
                break;
            }
        }
    }
    // The images the items point at belong to textures that stay alive: the list's own, or
    // the placed texts kept above (a vector that grew may have moved its Texture handles, not
    // the shared images behind them).
}

// An item of this frame draws exactly what an item of the last frame drew: a texture never
// changes under its id.
bool OffscreenRenderer::SameAsLast(const Item& item, const Item& last) const {
    // The place in the vertex array is not compared, since it shifts when an earlier item grows or
    // shrinks. Equal vertex counts are checked before memcmp so that it stays within both arrays.
    // Comparing bytes errs on the careful side: 0.0 and -0.0 count as different, which costs a
    // redraw but never leaves an old picture standing.
    return item.kind == last.kind && item.textureId == last.textureId &&
           item.vertexCount == last.vertexCount && item.clip == last.clip &&
           std::memcmp(_itemVertices.data() + item.firstVertex,
                       _lastVertices.data() + last.firstVertex,
                       sizeof(Vertex) * item.vertexCount) == 0;
}

// How many items at the start of this frame are the same as the last frame's.
std::size_t OffscreenRenderer::UnchangedItems() const {
    // The clear colour lies under every item, so when it changes no drawn start can be reused.
    if (!(_clearColor == _lastClearColor)) {
        return 0;
    }
    const std::size_t count = std::min(_items.size(), _lastItems.size());
    for (std::size_t i = 0; i < count; ++i) {
        if (!SameAsLast(_items[i], _lastItems[i])) {
            return i;
        }
    }
    return count;
}

void OffscreenRenderer::FindBandsToDraw(int bands, bool everything) {
    // Lists the items touching each band, then picks the bands whose list differs from the last
    // frame's. The lists are built even when everything must be drawn, because the next frame
    // compares against them.
    _bandItems.resize(static_cast<std::size_t>(bands));
    for (int band = 0; band < bands; ++band) {
        const Clip rows = BandClip(band, bands);
        std::vector<std::uint32_t>& touching = _bandItems[static_cast<std::size_t>(band)];
        touching.clear();
        for (std::size_t i = 0; i < _items.size(); ++i) {
            // Both ranges exclude their end. Rows 9 to 22 touch the band 16 to 32, since 9 < 32
            // and 22 > 16.
            if (_items[i].rowFrom < rows.y1 && _items[i].rowTo > rows.y0) {
                touching.push_back(static_cast<std::uint32_t>(i));
            }
        }
    }
    // The frame still holds the last picture: a band whose items are the same, in the same
    // order, over the same clear colour, would come out the same.
    const bool compare = !everything && _recordedBands == bands &&
                         _lastBandItems.size() == _bandItems.size() &&
                         _clearColor == _lastClearColor;
    _bandsToDraw.clear();
    for (int band = 0; band < bands; ++band) {
        const auto& now = _bandItems[static_cast<std::size_t>(band)];
        // The k-th item of the band is compared with the k-th of last time by content, not by its
        // index in the frame. An item added elsewhere shifts later indices without causing a
        // redraw of bands it does not touch.
        bool same = compare && now.size() == _lastBandItems[static_cast<std::size_t>(band)].size();
        for (std::size_t k = 0; same && k < now.size(); ++k) {
            same = SameAsLast(_items[now[k]],
                              _lastItems[_lastBandItems[static_cast<std::size_t>(band)][k]]);
        }
        if (!same) {
            _bandsToDraw.push_back(band);
        }
    }
}

// Keeping costs a copy of the frame and starting from it another: only worth it when the items
// cover more than the frame a few times over.
bool OffscreenRenderer::WorthKeeping(std::size_t items) const {
    // Sums the clipped bounding boxes and compares them with twice the frame. On a 100 x 100 frame
    // the limit is 20000: two full solid fills reach only 20000 and are not worth it, while a
    // single full textured quad counts 30000 and is.
    double area = 0.0;
    for (std::size_t i = 0; i < items; ++i) {
        const Item& item = _items[i];
        const Vertex* v = _itemVertices.data() + item.firstVertex;
        float x0 = 1e30f, y0 = 1e30f, x1 = -1e30f, y1 = -1e30f;
        for (std::uint32_t k = 0; k < item.vertexCount; ++k) {
            x0 = std::min(x0, v[k].position.x);
            y0 = std::min(y0, v[k].position.y);
            x1 = std::max(x1, v[k].position.x);
            y1 = std::max(y1, v[k].position.y);
        }
        const float w = std::min(x1, static_cast<float>(item.clip.x1)) -
                        std::max(x0, static_cast<float>(item.clip.x0));
        const float h = std::min(y1, static_cast<float>(item.clip.y1)) -
                        std::max(y0, static_cast<float>(item.clip.y0));
        if (w > 0.0f && h > 0.0f) {
            // Filtered textures cost several times a solid fill.
            area += static_cast<double>(w) * h * (item.texels != nullptr ? 3.0 : 1.0);
        }
    }
    return area > 2.0 * static_cast<double>(_frame.Width()) * _frame.Height();
}

OffscreenRenderer::Clip OffscreenRenderer::BandClip(int band, int bands) const {
    const int height = _frame.Height();
    // Each band ends where the next begins, so uneven heights leave no gap: 100 rows in 3 bands
    // give 0 to 33, 33 to 66 and 66 to 100.
    return {0, height * band / bands, _frame.Width(), height * (band + 1) / bands};
}

void OffscreenRenderer::Render(const RenderList& list) {
    // The order of steps matters. Expired textures go before Resolve hands out pointers into the
    // cache, and the comparison with the last frame must come before the swaps at the end.
    DropUnusedTextures();
    Resolve(list);
    const std::size_t unchanged = UnchangedItems();
    std::size_t first = 0;
    std::size_t keepAt = 0;  // 0: keep nothing new
    if (_keepUnchangedStart) {
        // The kept picture is usable only while all items in it are unchanged. With 40 items kept
        // and 55 unchanged, drawing starts at item 40; with only 30 unchanged the kept start is
        // given up.
        if (_keptItems > 0 && _keptItems <= unchanged) {
            first = _keptItems;
        } else {
            _keptItems = 0;
        }
        // A frame that changed nothing keeps nothing new: its bands are left as they are, and a
        // start kept up to its end would be thrown away as soon as its last command changes.
        if (unchanged > _keptItems && unchanged < _items.size() && WorthKeeping(unchanged)) {
            // This frame still starts from the older kept picture or the clear colour. Each band
            // saves its rows when it reaches item `keepAt`, which lies beyond `first`, so the
            // drawing loop does pass it.
            keepAt = unchanged;
            if (_kept.Width() != _frame.Width() || _kept.Height() != _frame.Height()) {
                _kept = Image(_frame.Width(), _frame.Height());
            }
        }
    }
    _reusedItems = first;
    // Bands of at least 16 rows: thinner ones are not worth a job each.
    const int bands = std::clamp(_frame.Height() / 16, 1, _bandCount);
    // A new kept start needs every band's rows of it.
    FindBandsToDraw(bands, keepAt > 0 || !_leaveUnchangedBands);
    const int count = static_cast<int>(_bandsToDraw.size());
    // Small frames are not worth waking threads for.
    const int threads = _frame.Height() >= SmallFrameRows
                            ? std::min(count - 1, RenderBands::DefaultThreadCount())
                            : 0;
    // The threads are created by the first frame that needs them and then stay for later frames,
    // until SetBandCount finds that their number no longer fits.
    if (threads > 0 && !_workers) {
        _workers =
            std::make_unique<RenderBands>(std::min(bands - 1, RenderBands::DefaultThreadCount()));
    }
    if (threads <= 0 || !_workers) {
        for (int band : _bandsToDraw) {
            DrawBand(band, bands, first, keepAt);
        }
    } else {
        // No locks are needed: a band writes only its own rows of _frame and _kept and its own
        // scratch, and reads items that stay fixed while drawing.
        _workers->Run(count, [&](int job) {
            DrawBand(_bandsToDraw[static_cast<std::size_t>(job)], bands, first, keepAt);
        });
    }
    _drawnBands = count;
    // The count moves up only after the bands have stored their rows, so it never describes a
    // picture that is not there yet.
    if (keepAt > 0) {
        _keptItems = keepAt;
    }
    // This frame's lists become the last frame's. Swapping instead of copying also lets the next
    // Resolve fill vectors that already have their memory.
    std::swap(_items, _lastItems);
    std::swap(_itemVertices, _lastVertices);
    std::swap(_bandItems, _lastBandItems);
    _recordedBands = bands;
    _lastClearColor = _clearColor;
    // Releases the text textures needed for drawing. The image pointers in _lastItems may be
    // dangling from here on, so only the ids, vertices and clips there may be used.
    _textTextures.clear();
}

void OffscreenRenderer::DrawBand(int band, int bands, std::size_t firstItem, std::size_t keepAt) {
    // Rebuilds one band from the kept picture or the clear colour, then draws the remaining items
    // in list order, as blending depends on that order. Starting over is necessary because
    // see-through items drawn onto last frame's result would add up.
    const Clip rows = BandClip(band, bands);
    const std::size_t rowBytes = sizeof(Rgba8) * static_cast<std::size_t>(_frame.Width());
    auto copyRows = [&](Image& to, const Image& from) {
        // A frame without rows has no row pointers to copy from or to.
        if (rows.y1 > rows.y0) {
            std::memcpy(static_cast<void*>(to.Row(rows.y0)), from.Row(rows.y0),
                        rowBytes * static_cast<std::size_t>(rows.y1 - rows.y0));
        }
    };
    if (firstItem > 0) {
        copyRows(_frame, _kept);
    } else {
        const Rgba8 clear = Rgba8::FromColor(_clearColor);
        for (int y = rows.y0; y < rows.y1; ++y) {
            std::fill(_frame.Row(y), _frame.Row(y) + _frame.Width(), clear);
        }
    }
    Scratch& scratch = _scratch[static_cast<std::size_t>(band)];
    for (std::size_t i = firstItem; i < _items.size(); ++i) {
        // At this point the rows hold exactly the items before `keepAt`, so they are saved before
        // that item is drawn. The test stands ahead of the clip test because the copy is due even
        // when the item misses this band.
        if (keepAt > 0 && i == keepAt) {
            copyRows(_kept, _frame);
        }
        const Item& item = _items[i];
        const Clip clip{std::max(item.clip.x0, rows.x0), std::max(item.clip.y0, rows.y0),
                        std::min(item.clip.x1, rows.x1), std::min(item.clip.y1, rows.y1)};
        if (clip.x0 < clip.x1 && clip.y0 < clip.y1) {
            DrawItem(item, clip, scratch);
        }
    }
    if (keepAt > 0 && keepAt == _items.size()) {
        copyRows(_kept, _frame);
    }
}

void OffscreenRenderer::DrawItem(const Item& item, const Clip& clip, Scratch& scratch) {
    const Vertex* v = _itemVertices.data() + item.firstVertex;
    const Premultiplied* texels = item.texels;
    if (item.kind == Item::Kind::Triangles) {
        for (std::uint32_t i = 0; i + 2 < item.vertexCount; i += 3) {
            DrawTriangle(texels, v[i], v[i + 1], v[i + 2], clip);
        }
        return;
    }
    // The fast path needs an upright rectangle that is not flipped on screen, texture coordinates
    // that follow its sides, and one colour throughout. The comparisons are exact, so the
    // slightest rotation takes the triangle path. Texture coordinates may run backwards, which
    // mirrors the image.
    bool aligned = v[0].position.y == v[1].position.y && v[3].position.y == v[2].position.y &&
                   v[0].position.x == v[3].position.x && v[1].position.x == v[2].position.x &&
                   v[0].position.x < v[1].position.x && v[0].position.y < v[3].position.y &&
                   v[0].uv.y == v[1].uv.y && v[3].uv.y == v[2].uv.y && v[0].uv.x == v[3].uv.x &&
                   v[1].uv.x == v[2].uv.x && v[0].color == v[1].color && v[0].color == v[2].color &&
                   v[0].color == v[3].color;
    if (aligned) {
        DrawAlignedRect(texels, *item.straight, v, clip, scratch);
        return;
    }
    // The two triangles share the diagonal from corner 0 to corner 2. Their spans are half open,
    // so a pixel centre on it belongs to one side only; otherwise a see-through quad would show a
    // seam where it was blended twice.
    DrawTriangle(texels, v[0], v[1], v[2], clip);
    DrawTriangle(texels, v[0], v[2], v[3], clip);
}

// Fills an upright rectangle in one of three ways: a solid colour when there is no texture, a
// direct copy when texels fall exactly on pixels, and bilinear filtering for the rest. In all
// three a pixel is covered when its centre is.
void OffscreenRenderer::DrawAlignedRect(const Premultiplied* texture, const Image& straight,
                                        const Vertex* v, const Clip& clip, Scratch& scratch) {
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
#if defined(__SSE2__)
        const std::uint32_t tints[4] = {tint, tint, tint, tint};
        const Four source = Unpack(tints);
#endif
        for (int y = py0; y < py1; ++y) {
            Rgba8* row = _frame.Row(y);
            int x = px0;
#if defined(__SSE2__)
            // With _vectorPixels off, every pixel goes through the scalar loop below, with the
            // same result. With it on, that loop handles the last zero to three pixels.
            for (; _vectorPixels && x + 4 <= px1; x += 4) {
                auto* at = reinterpret_cast<__m128i*>(row + x);
                const __m128i dst = _mm_loadu_si128(at);
                // The vector blend assumes a frame alpha of 255, so one see-through pixel among
                // the four sends them all to the general Blend.
                if (!AllOpaque(dst)) {
                    for (int k = 0; k < 4; ++k) {
                        Blend(row[x + k], tint);
                    }
                    continue;
                }
                std::uint32_t d[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d), dst);
                _mm_storeu_si128(at, BlendOpaque(source, Unpack(d)));
            }
#endif
            for (; x < px1; ++x) {
                Blend(row[x], tint);
            }
        }
        return;
    }
    bool plainTint = tint == 0xFFFFFFFFu;
    float texW = static_cast<float>(texture->width);
    float texH = static_cast<float>(texture->height);
    // Texels advanced per pixel, and below it the texel position at the centre of the first drawn
    // pixel. A 64 texel wide texture over 128 pixels from x = 10 steps by 0.5 and starts at 0.25;
    // if the clip begins at pixel 20 it starts at 10.5 * 0.5 = 5.25, so clipping does not shift
    // the image.
    float stepX = (v[1].uv.x - v[0].uv.x) * texW / (x1 - x0);
    float stepY = (v[3].uv.y - v[0].uv.y) * texH / (y1 - y0);
    float startX = v[0].uv.x * texW + (static_cast<float>(px0) + 0.5f - x0) * stepX;
    // Rows count from the quad's own first row, not the clip's, so a band of rows gets the
    // same texels as the whole frame would.
    const int firstRow = FirstCentre(y0);
    float startY = v[0].uv.y * texH + (static_cast<float>(firstRow) + 0.5f - y0) * stepY;
    // A step of one texel is not enough for a plain copy; the samples must also hit texel centres.
    // A quad at x = 10 starts at 0.5 and can be copied, while one at x = 10.5 starts at 0.0,
    // between two texels, and has to be filtered.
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
        // Splitting the row here saves a clamp per pixel. With 10 pixels from px0 = 0, tx0 = 2 and
        // a width of 8, the pixels 0 to 5 read texels 2 to 7 and the pixels 6 to 9 repeat texel 7.
        int inside1 = std::clamp(px0 - tx0 + width, inside0, px1);
        for (int y = py0; y < py1; ++y) {
            const Rgba8* src = image.Row(std::clamp(ty0 + (y - firstRow), 0, image.Height() - 1));
            Rgba8* row = _frame.Row(y);
            auto put = [&](int x, Rgba8 p) {
                // The qualified name selects the function for straight Rgba8 pixels, not the
                // packed premultiplied helper of the same name above.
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
    // These buffers belong to the band and keep their memory from quad to quad, so the resize
    // below seldom has to allocate.
    std::vector<int>& columnIndex = scratch.columnIndex;
    std::vector<std::uint32_t>& columnWeight = scratch.columnWeight;
    columnIndex.resize(static_cast<std::size_t>(columns) * 2);
    columnWeight.resize(static_cast<std::size_t>(columns));
    std::int32_t maxX = (texture->width - 1) << 16;
    std::int32_t fx = ToFixed(startX);
    std::int32_t fixedStepX = static_cast<std::int32_t>(std::lround(stepX * 65536.0f));
    // Stores the left texel, its right neighbour and the neighbour's weight for each column. With
    // a start of 0.25 and a step of 0.5, the first position is -16384 and clamps to texel 0 with
    // weight 0; the next ones give texel 0 with weights 64 and 192, then texel 1 with weight 64.
    for (int i = 0; i < columns; ++i, fx += fixedStepX) {
        std::int32_t clamped = std::clamp(fx, 0, maxX);
        int ix = clamped >> 16;
        columnIndex[static_cast<std::size_t>(i) * 2] = ix;
        columnIndex[static_cast<std::size_t>(i) * 2 + 1] = std::min(ix + 1, texture->width - 1);
        columnWeight[static_cast<std::size_t>(i)] =
            (static_cast<std::uint32_t>(clamped) >> 8) & 0xFF;
    }
    std::int32_t maxY = (texture->height - 1) << 16;
    for (int y = py0; y < py1; ++y) {
        // The row position is computed afresh from the quad's first row, not added up from the
        // band's, so rounding is the same whichever band draws the row and no seams appear between
        // bands.
        std::int32_t fy =
            std::clamp(ToFixed(startY + static_cast<float>(y - firstRow) * stepY), 0, maxY);
        int iy = fy >> 16;
        std::uint32_t wy = (static_cast<std::uint32_t>(fy) >> 8) & 0xFF;
        const std::uint32_t* row0 =
            texture->pixels.data() + static_cast<std::size_t>(iy) * texture->width;
        const std::uint32_t* row1 =
            texture->pixels.data() +
            static_cast<std::size_t>(std::min(iy + 1, texture->height - 1)) * texture->width;
        Rgba8* row = _frame.Row(y) + px0;
        const int* index = columnIndex.data();
        int i = 0;
#if defined(__SSE2__)
        const __m128i weightY = _mm_set1_epi16(static_cast<short>(wy));
        for (; _vectorPixels && i + 4 <= columns; i += 4, index += 8) {
            std::uint32_t a[4], b[4], c[4], d[4];
            // SSE2 cannot load from scattered addresses, so the texels are fetched one at a time:
            // a and b are left and right in the upper row, c and d in the lower.
            for (int k = 0; k < 4; ++k) {
                a[k] = row0[index[2 * k]];
                b[k] = row0[index[2 * k + 1]];
                c[k] = row1[index[2 * k]];
                d[k] = row1[index[2 * k + 1]];
            }
            const Four w = Weights(columnWeight.data() + i);
            const Four ta = Unpack(a), tb = Unpack(b), tc = Unpack(c), td = Unpack(d);
            // Blends across first and then down, as the scalar loop does. Each step drops its
            // fraction, so another order could change the last bit.
            Four p{Lerp16(Lerp16(ta.lo, tb.lo, w.lo), Lerp16(tc.lo, td.lo, w.lo), weightY),
                   Lerp16(Lerp16(ta.hi, tb.hi, w.hi), Lerp16(tc.hi, td.hi, w.hi), weightY)};
            if (!plainTint) {
                const std::uint32_t tints[4] = {tint, tint, tint, tint};
                const Four t = Unpack(tints);
                p = {Div255x16(_mm_mullo_epi16(p.lo, t.lo)),
                     Div255x16(_mm_mullo_epi16(p.hi, t.hi))};
            }
            auto* at = reinterpret_cast<__m128i*>(row + i);
            const __m128i dst = _mm_loadu_si128(at);
            if (AllOpaque(dst)) {
                std::uint32_t frame[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(frame), dst);
                _mm_storeu_si128(at, BlendOpaque(p, Unpack(frame)));
            } else {
                std::uint32_t out[4];
                _mm_storeu_si128(reinterpret_cast<__m128i*>(out), Pack(p));
                for (int k = 0; k < 4; ++k) {
                    Blend(row[i + k], out[k]);
                }
            }
        }
#endif
        // Carries on where the vector loop stopped, with `i` and `index` already moved along
        // together.
        for (; i < columns; ++i, index += 2) {
            std::uint32_t wx = columnWeight[static_cast<std::size_t>(i)];
            std::uint32_t top = LerpPacked(row0[index[0]], row0[index[1]], wx);
            std::uint32_t bottom = LerpPacked(row1[index[0]], row1[index[1]], wx);
            std::uint32_t p = LerpPacked(top, bottom, wy);
            Blend(row[i], plainTint ? p : Modulate(p, tint));
        }
    }
}

// Fills a triangle row by row: the edges give the left and right ends of each row, and planes give
// the texture position and colour at each pixel. Either winding is drawn, since the ends are
// sorted per row and the planes carry the sign of the area.
void OffscreenRenderer::DrawTriangle(const Premultiplied* texture, const Vertex& a, const Vertex& b,
                                     const Vertex& c, const Clip& clip) {
    float area = (b.position.x - a.position.x) * (c.position.y - a.position.y) -
                 (c.position.x - a.position.x) * (b.position.y - a.position.y);
    // A triangle this thin has no reliable slopes, and dividing by its area would make the planes
    // explode.
    if (std::fabs(area) < 1e-8f) {
        return;
    }
    float inverseArea = 1.0f / area;
    float texW = texture ? static_cast<float>(texture->width) : 0.0f;
    float texH = texture ? static_cast<float>(texture->height) : 0.0f;
    Plane u = MakePlane(a, b, c, a.uv.x * texW, b.uv.x * texW, c.uv.x * texW, inverseArea);
    Plane v = MakePlane(a, b, c, a.uv.y * texH, b.uv.y * texH, c.uv.y * texH, inverseArea);
    // With one colour the four planes and the premultiplication at every pixel can be skipped.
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
            // A level edge gives no single crossing, and its height of zero would be a division by
            // zero below. The other two edges already bound the row.
            if (p.y == q.y) {
                continue;
            }
            // Order the ends by y so a shared edge gives both triangles the same x.
            if (p.y > q.y) {
                std::swap(p, q);
            }
            // The end with the smaller y counts and the other does not, so a row running exactly
            // through a corner shared by two stacked triangles is filled by only one of them.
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
        // Texture positions are evaluated exactly at the first pixel and then advanced in fixed
        // point. Starting afresh on each row keeps the rounding of the step from building up down
        // the triangle.
        std::int32_t fu = ToFixed(u.At(xc, yc));
        std::int32_t fv = ToFixed(v.At(xc, yc));
        for (int x = px0; x < px1; ++x, xc += 1.0f, fu += fixedStepU, fv += fixedStepV) {
            std::uint32_t color = tint;
            if (!uniform) {
                // Colours are interpolated with straight alpha and premultiplied only afterwards,
                // as Modulate and Blend expect.
                color = Premultiply({ToByte(cr.At(xc, yc)), ToByte(cg.At(xc, yc)),
                                     ToByte(cb.At(xc, yc)), ToByte(ca.At(xc, yc))});
            }
            std::uint32_t p = color;
            if (texture != nullptr) {
                p = SampleFixed(*texture, fu, fv);
                // Opaque white leaves the texel as it is, so the multiplication is skipped.
                if (color != 0xFFFFFFFFu) {
                    p = Modulate(p, color);
                }
            }
            Blend(row[x], p);
        }
    }
}

}  // namespace engine
