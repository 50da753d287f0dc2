/*
 * Converts 0..1 colours to bytes and creates, fills, crops and hashes pixel buffers. The pixels
 * lie row by row in one vector holding exactly width times height entries, which the row copies
 * and the hash rely on.
 */
#include "engine/render/Image.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

std::uint8_t ToByte(float channel) {
    float clamped = channel < 0.0f ? 0.0f : (channel > 1.0f ? 1.0f : channel);
    // Halves round away from zero: 0.5 gives 127.5 and becomes 128.
    return static_cast<std::uint8_t>(std::lround(clamped * 255.0f));
}

}  // namespace

Rgba8 Rgba8::FromColor(Color color) {
    return {ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a)};
}

Image::Image(int width, int height, Rgba8 fill)
    : _width(std::max(width, 0)), _height(std::max(height, 0)) {
    // One zero side zeroes the other, so a 5 x 0 image compares equal to a default one.
    if (_width == 0 || _height == 0) {
        _width = 0;
        _height = 0;
    }
    _pixels.assign(static_cast<std::size_t>(_width) * static_cast<std::size_t>(_height), fill);
}

void Image::Fill(Rgba8 pixel) {
    std::fill(_pixels.begin(), _pixels.end(), pixel);
}

Image Image::Crop(int x, int y, int width, int height) const {
    int x0 = std::clamp(x, 0, _width);
    int y0 = std::clamp(y, 0, _height);
    // The far edge is clamped from x0 upwards, so the size cannot go negative. With x = -3 and
    // width = 5 on a 10 pixel wide image, columns 0 and 1 remain.
    int x1 = std::clamp(x + width, x0, _width);
    int y1 = std::clamp(y + height, y0, _height);
    Image result(x1 - x0, y1 - y0);
    for (int row = 0; row < result.Height(); ++row) {
        std::copy_n(Row(y0 + row) + x0, result.Width(), result.Row(row));
    }
    return result;
}

std::uint64_t Image::Hash() const {
    // FNV-1a over the size and the bytes.
    std::uint64_t hash = 1469598103934665603ull;
    auto mix = [&hash](std::uint8_t byte) {
        hash ^= byte;
        hash *= 1099511628211ull;
    };
    for (int shift = 0; shift < 32; shift += 8) {
        mix(static_cast<std::uint8_t>(static_cast<unsigned>(_width) >> shift));
        mix(static_cast<std::uint8_t>(static_cast<unsigned>(_height) >> shift));
    }
    for (const Rgba8& p : _pixels) {
        mix(p.r);
        mix(p.g);
        mix(p.b);
        mix(p.a);
    }
    return hash;
}

}  // namespace engine
