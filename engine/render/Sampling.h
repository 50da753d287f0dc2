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
    const Rgba8 p[4] = {row0[ix], row0[ix1], row1[ix], row1[ix1]};
    const unsigned w[4] = {(256 - wx) * (256 - wy), wx * (256 - wy), (256 - wx) * wy, wx * wy};
    unsigned a = 0, r = 0, g = 0, b = 0;
    for (int i = 0; i < 4; ++i) {
        unsigned wa = w[i] * p[i].a;  // up to 2^24
        a += wa;
        r += (wa >> 8) * p[i].r;
        g += (wa >> 8) * p[i].g;
        b += (wa >> 8) * p[i].b;
    }
    if (a == 0) {
        return {};
    }
    unsigned a8 = a >> 8;  // alpha * 256 scaled by 255
    return {static_cast<std::uint8_t>(std::min(255u, (r + a8 / 2) / a8)),
            static_cast<std::uint8_t>(std::min(255u, (g + a8 / 2) / a8)),
            static_cast<std::uint8_t>(std::min(255u, (b + a8 / 2) / a8)),
            static_cast<std::uint8_t>((a + 32768) >> 16)};
}

// Multiplies a pixel by a tint (0..255 per channel), rounding.
inline Rgba8 Modulate(Rgba8 p, Rgba8 tint) {
    return {static_cast<std::uint8_t>((p.r * tint.r + 127) / 255),
            static_cast<std::uint8_t>((p.g * tint.g + 127) / 255),
            static_cast<std::uint8_t>((p.b * tint.b + 127) / 255),
            static_cast<std::uint8_t>((p.a * tint.a + 127) / 255)};
}

}  // namespace engine
