/*
 * Paints ad pictures from plain shapes: each method fills a fresh image through a Painter bound to
 * it and returns it by value. Icon and MainImage pick colours from one constant table through
 * PaletteAt, so an icon has the colour at which the main image's gradient starts for the same
 * index. Nothing is kept between calls.
 */
#include "services/ads/AdArt.h"

#include <array>

#include "engine/render/Paint.h"
#include "engine/render/Painter.h"

namespace services {

namespace {

constexpr std::array<engine::Color, 6> Palette{{
    {0.93f, 0.35f, 0.33f, 1.0f},
    {0.25f, 0.62f, 0.93f, 1.0f},
    {0.36f, 0.78f, 0.45f, 1.0f},
    {0.97f, 0.70f, 0.20f, 1.0f},
    {0.62f, 0.42f, 0.90f, 1.0f},
    {0.20f, 0.75f, 0.75f, 1.0f},
}};

// Wraps the index round the table. C++ remainders keep the dividend's sign, hence the added size
// and second modulo: -1 gives -1, then 5; 7 gives 1.
engine::Color PaletteAt(int index) {
    const int size = static_cast<int>(Palette.size());
    return Palette[static_cast<std::size_t>(((index % size) + size) % size)];
}

}  // namespace

engine::Image AdArt::Icon(int index) {
    engine::Image image(IconSize, IconSize);
    engine::Painter painter(image);
    const float size = static_cast<float>(IconSize);
    painter.FillRoundedRect({0.0f, 0.0f, size, size}, 26.0f, PaletteAt(index));
    // A quaver: head, stem and flag.
    const engine::Color ink = engine::Color::White();
    // Fixed pixels, which do not follow IconSize as the tile does. The head spans x 32 to 68 and
    // the stem 62 to 70, so they join without a gap.
    painter.FillEllipse({50.0f, 88.0f}, {18.0f, 14.0f}, ink);
    painter.DrawLine({66.0f, 88.0f}, {66.0f, 30.0f}, 8.0f, ink, engine::LineCap::Butt);
    painter.DrawLine({66.0f, 32.0f}, {90.0f, 50.0f}, 8.0f, ink);
    return image;
}

engine::Image AdArt::MainImage(int index) {
    engine::Image image(ImageWidth, ImageHeight);
    engine::Painter painter(image);
    const float width = static_cast<float>(ImageWidth);
    const float height = static_cast<float>(ImageHeight);
    painter.FillRect({0.0f, 0.0f, width, height},
                     engine::Paint::Linear({0.0f, 0.0f}, {width, height}, PaletteAt(index),
                                           PaletteAt(index + 2)));
    const engine::Color stripe{1.0f, 1.0f, 1.0f, 0.18f};
    // The shift by index lets images with equal colours differ: the first stripe starts at x 40
    // for index 0 and at 64 for index 6.
    for (int i = 0; i < 6; ++i) {
        const float x =
            40.0f + 100.0f * static_cast<float>(i) + 12.0f * static_cast<float>(index % 4);
        painter.DrawLine({x, height}, {x + 120.0f, 0.0f}, 26.0f, stripe, engine::LineCap::Butt);
    }
    const engine::Vector2 centre{width * 0.5f, height * 0.5f};
    painter.FillCircle(centre, 78.0f, engine::Color{0.0f, 0.0f, 0.0f, 0.35f});
    // The farthest corners lie about 49 pixels from the centre, well inside the 78-pixel disc.
    const std::array<engine::Vector2, 3> play{{{centre.x - 26.0f, centre.y - 42.0f},
                                               {centre.x - 26.0f, centre.y + 42.0f},
                                               {centre.x + 44.0f, centre.y}}};
    painter.FillPolygon(play, engine::Color::White());
    return image;
}

engine::Image AdArt::AdChoicesLogo() {
    engine::Image image(AdChoicesSize, AdChoicesSize);
    engine::Painter painter(image);
    const float size = static_cast<float>(AdChoicesSize);
    const std::array<engine::Vector2, 3> corner{{{0.0f, 0.0f}, {size, 0.0f}, {size, size}}};
    painter.FillPolygon(corner, engine::Color{0.0f, 0.6f, 0.85f, 1.0f});
    painter.FillCircle({size - 12.0f, 9.0f}, 3.0f, engine::Color::White());
    painter.DrawLine({size - 12.0f, 15.0f}, {size - 12.0f, 26.0f}, 4.0f, engine::Color::White());
    return image;
}

}  // namespace services
