#pragma once

#include <algorithm>
#include <cstdint>

#include "engine/render/Image.h"

namespace engine {

// Bilinear sample at texel coordinates (x, y), where texel i's centre is at i + 0.5; the edge
// texels repeat beyond the image. Filtering weighs colours by alpha so transparent texels never
// bleed their (meaningless) colour into the edge of a shape. Returns straight alpha.
inline Rgba8 SampleBilinear(const Image& image, float x, float y) {
    float fx = x - 0.5f;
    float fy = y - 0.5f;
    int maxX = image.Width() - 1;
    int maxY = image.Height() - 1;
    fx = std::clamp(fx, 0.0f, static_cast<float>(maxX));
    fy = std::clamp(fy, 0.0f, static_cast<float>(maxY));
    int ix = static_cast<int>(fx);
    int iy = static_cast<int>(fy);
    // 8-bit weights keep everything in 32-bit integers.
    unsigned wx = static_cast<unsigned>((fx - static_cast<float>(ix)) * 256.0f);
    unsigned wy = static_cast<unsigned>((fy - static_cast<float>(iy)) * 256.0f);
    int ix1 = std::min(ix + 1, maxX);
    int iy1 = std::min(iy + 1, maxY);
    const Rgba8* row0 = image.Row(iy);
    const Rgba8* row1 = image.Row(iy1);
    const Rgba8 p00 = row0[ix], p10 = row0[ix1], p01 = row1[ix], p11 = row1[ix1];
    const unsigned w00 = (256 - wx) * (256 - wy), w10 = wx * (256 - wy);
    const unsigned w01 = (256 - wx) * wy, w11 = wx * wy;  // sum to 65536
    if (p00.a == p10.a && p00.a == p01.a && p00.a == p11.a) {
        // Equal alphas (the inside of opaque art, mostly): alpha weighting cancels out.
        auto mix = [&](std::uint8_t Rgba8::*channel) {
            return static_cast<std::uint8_t>((p00.*channel * w00 + p10.*channel * w10 +
                                              p01.*channel * w01 + p11.*channel * w11 + 32768) >>
                                             16);
        };
        return {mix(&Rgba8::r), mix(&Rgba8::g), mix(&Rgba8::b), p00.a};
    }
    // Weights times alpha, scaled down to keep the sums in 32 bits.
    const unsigned a00 = (w00 * p00.a) >> 8, a10 = (w10 * p10.a) >> 8;
    const unsigned a01 = (w01 * p01.a) >> 8, a11 = (w11 * p11.a) >> 8;
    const unsigned a = a00 + a10 + a01 + a11;  // alpha * 256
    if (a == 0) {
        return {};
    }
    const unsigned inverse = (1u << 24) / a;
    auto mix = [&](std::uint8_t Rgba8::*channel) {
        unsigned sum = p00.*channel * a00 + p10.*channel * a10 + p01.*channel * a01 +
                       p11.*channel * a11;  // < 2^24
        return static_cast<std::uint8_t>(std::min<std::uint64_t>(
            255u, (static_cast<std::uint64_t>(sum) * inverse + (1u << 23)) >> 24));
    };
    return {mix(&Rgba8::r), mix(&Rgba8::g), mix(&Rgba8::b),
            static_cast<std::uint8_t>((a + 128) >> 8)};
}

// Multiplies a pixel by a tint (0..255 per channel), rounding.
inline Rgba8 Modulate(Rgba8 p, Rgba8 tint) {
    return {static_cast<std::uint8_t>((p.r * tint.r + 127) / 255),
            static_cast<std::uint8_t>((p.g * tint.g + 127) / 255),
            static_cast<std::uint8_t>((p.b * tint.b + 127) / 255),
            static_cast<std::uint8_t>((p.a * tint.a + 127) / 255)};
}

}  // namespace engine
