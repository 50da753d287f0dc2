#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// One pixel: 8-bit red, green, blue, alpha in that byte order, straight (not premultiplied)
// alpha. This is also the byte layout of SDL's RGBA32 format and of PNG files.
struct Rgba8 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr bool operator==(const Rgba8&) const = default;

    // Rounds each channel of a 0..1 colour (clamped) to 0..255.
    static Rgba8 FromColor(Color color);
    [[nodiscard]] Color ToColor() const { return Color::FromRgba8(r, g, b, a); }
};

// A CPU pixel buffer: width x height pixels, rows top to bottom, straight alpha. Every drawing
// in the engine (procedural art, text, the offscreen frame) ends up in one. Plain value, no
// thread affinity; it is not shared between threads while being written.
class Image {
  public:
    Image() = default;
    // All pixels start as `fill` (transparent black by default). Negative sizes count as zero.
    Image(int width, int height, Rgba8 fill = {});

    [[nodiscard]] int Width() const { return _width; }
    [[nodiscard]] int Height() const { return _height; }
    [[nodiscard]] bool Empty() const { return _width == 0 || _height == 0; }
    [[nodiscard]] bool Contains(int x, int y) const {
        return x >= 0 && y >= 0 && x < _width && y < _height;
    }

    // Unchecked access; (0, 0) is the top-left pixel.
    [[nodiscard]] Rgba8& At(int x, int y) { return _pixels[Index(x, y)]; }
    [[nodiscard]] const Rgba8& At(int x, int y) const { return _pixels[Index(x, y)]; }
    // Transparent black outside the image.
    [[nodiscard]] Rgba8 Get(int x, int y) const { return Contains(x, y) ? At(x, y) : Rgba8{}; }
    void Set(int x, int y, Rgba8 pixel) {
        if (Contains(x, y)) {
            At(x, y) = pixel;
        }
    }

    [[nodiscard]] Rgba8* Row(int y) { return _pixels.data() + Index(0, y); }
    [[nodiscard]] const Rgba8* Row(int y) const { return _pixels.data() + Index(0, y); }
    [[nodiscard]] Rgba8* Data() { return _pixels.data(); }
    [[nodiscard]] const Rgba8* Data() const { return _pixels.data(); }
    // Bytes per row.
    [[nodiscard]] int Pitch() const { return _width * 4; }

    void Fill(Rgba8 pixel);
    // The pixels of a sub-rectangle (clipped to the image) as a new image.
    [[nodiscard]] Image Crop(int x, int y, int width, int height) const;

    // Hash of the size and every pixel, for determinism checks.
    [[nodiscard]] std::uint64_t Hash() const;

    bool operator==(const Image&) const = default;

  private:
    [[nodiscard]] std::size_t Index(int x, int y) const {
        return static_cast<std::size_t>(y) * static_cast<std::size_t>(_width) +
               static_cast<std::size_t>(x);
    }

    int _width = 0;
    int _height = 0;
    std::vector<Rgba8> _pixels;
};

// Composites `src` over `dst` ("source over") with straight alpha on both sides; `coverage`
// (0..255) scales the source alpha, as anti-aliased edges need.
inline void BlendOver(Rgba8& dst, Rgba8 src, unsigned coverage = 255) {
    unsigned sa = (src.a * coverage + 127) / 255;
    if (sa == 0) {
        return;
    }
    if (sa == 255 || dst.a == 0) {
        dst = {src.r, src.g, src.b, static_cast<std::uint8_t>(sa)};
        return;
    }
    unsigned inv = 255 - sa;
    if (dst.a == 255) {
        dst.r = static_cast<std::uint8_t>((src.r * sa + dst.r * inv + 127) / 255);
        dst.g = static_cast<std::uint8_t>((src.g * sa + dst.g * inv + 127) / 255);
        dst.b = static_cast<std::uint8_t>((src.b * sa + dst.b * inv + 127) / 255);
        return;
    }
    // Both partly transparent: weight the destination by its own alpha so colours do not darken.
    unsigned dw = dst.a * inv;         // 0..255*255
    unsigned outA255 = sa * 255 + dw;  // alpha * 255
    dst.r = static_cast<std::uint8_t>((src.r * sa * 255 + dst.r * dw + outA255 / 2) / outA255);
    dst.g = static_cast<std::uint8_t>((src.g * sa * 255 + dst.g * dw + outA255 / 2) / outA255);
    dst.b = static_cast<std::uint8_t>((src.b * sa * 255 + dst.b * dw + outA255 / 2) / outA255);
    dst.a = static_cast<std::uint8_t>((outA255 + 127) / 255);
}

}  // namespace engine
