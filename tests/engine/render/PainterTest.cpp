/*
 * Draws shapes, gradients and images on small in-memory images and checks the resulting pixels. A
 * Painter writes into the Image it was built on, so results are read back through that image.
 * Shape coverage runs from a table, with a new transparent image for each case. The other tests
 * sum alpha to check area, compare colours at points where gradients, blending and scaling are
 * easy to work out, and draw one scene twice to check that it repeats.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Painter.h"

namespace engine {
namespace {

// Fully opaque, so on a transparent image a pixel's alpha is the share of it that a shape covers,
// times 255.
const Color Red{1.0f, 0.0f, 0.0f, 1.0f};

// Pixel (x, y) is the unit square from (x, y) to (x + 1, y + 1), so its centre lies at half
// coordinates. The expected ranges below follow from that.
struct PixelCase {
    std::string name;
    std::function<void(Painter&)> draw;
    int x;
    int y;
    int minAlpha;  // inclusive range the pixel's alpha must fall in
    int maxAlpha;
};

TEST(Painter, PrimitivesCoverTheRightPixels) {
    const std::vector<PixelCase> cases = {
        {"rect inside",
         [](Painter& p) {
             p.FillRect({4, 4, 10, 6}, Red);
         },
         5, 5, 255, 255},
        {"rect outside",
         [](Painter& p) {
             p.FillRect({4, 4, 10, 6}, Red);
         },
         14, 5, 0, 0},
        {"rect half-pixel edge",
         [](Painter& p) {
             // The left edge cuts pixel 4 in half: 0.5 * 255 is about 128.
             p.FillRect({4.5f, 4, 10, 6}, Red);
         },
         4, 5, 120, 135},
        {"rounded rect corner is empty",
         [](Painter& p) {
             // The corner arc is centred on (8, 8) with radius 8. The nearest point of pixel (0,
             // 0) is (1, 1), about 9.9 away, so none of it is covered.
             p.FillRoundedRect({0, 0, 20, 20}, 8, Red);
         },
         0, 0, 0, 0},
        {"rounded rect edge middle is full",
         [](Painter& p) {
             p.FillRoundedRect({0, 0, 20, 20}, 8, Red);
         },
         10, 0, 255, 255},
        {"rounded rect corner curve is partial",
         [](Painter& p) {
             p.FillRoundedRect({0, 0, 20, 20}, 8, Red);
         },
         2, 2, 1, 254},
        {"circle centre",
         [](Painter& p) {
             p.FillCircle({10, 10}, 6, Red);
         },
         10, 10, 255, 255},
        {"circle outside",
         [](Painter& p) {
             p.FillCircle({10, 10}, 6, Red);
         },
         4, 4, 0, 0},
        {"circle edge is anti-aliased",
         [](Painter& p) {
             p.FillCircle({10, 10}, 6.5f, Red);
         },
         16, 10, 60, 200},
        {"ellipse is wider than tall",
         [](Painter& p) {
             // The far corner of pixel (17, 10) is (18, 11), where (8/9)^2 + (1/3)^2 is about
             // 0.90, below 1, so the whole pixel is inside.
             p.FillEllipse({10, 10}, {9, 3}, Red);
         },
         17, 10, 255, 255},
        {"ellipse misses above",
         [](Painter& p) {
             p.FillEllipse({10, 10}, {9, 3}, Red);
         },
         10, 14, 0, 0},
        {"stroked rect border",
         [](Painter& p) {
             // The border lies inside the rect, over x 2 to 4, which fills pixel 3. Centred on the
             // edge it would cover 1 to 3 and leave that pixel empty.
             p.StrokeRect({2, 2, 16, 16}, 2, Red);
         },
         3, 10, 255, 255},
        {"stroked rect hollow",
         [](Painter& p) {
             p.StrokeRect({2, 2, 16, 16}, 2, Red);
         },
         10, 10, 0, 0},
        {"stroked circle ring",
         [](Painter& p) {
             // The ring also lies inside its radius, 6 to 8 from the centre; pixel (10, 3) is
             // between 6 and about 7.1 away.
             p.StrokeCircle({10, 10}, 8, 2, Red);
         },
         10, 3, 255, 255},
        {"stroked circle hollow",
         [](Painter& p) {
             p.StrokeCircle({10, 10}, 8, 2, Red);
         },
         10, 10, 0, 0},
        {"line on its axis",
         [](Painter& p) {
             p.DrawLine({2, 10.5f}, {18, 10.5f}, 3, Red, LineCap::Butt);
         },
         10, 10, 255, 255},
        {"line edge is partial",
         [](Painter& p) {
             // With the axis on y = 10 the line spans 8.5 to 11.5, so row 11 is half covered.
             p.DrawLine({2, 10}, {18, 10}, 3, Red, LineCap::Butt);
         },
         10, 11, 100, 160},
        {"line misses far pixels",
         [](Painter& p) {
             p.DrawLine({2, 10}, {18, 10}, 3, Red, LineCap::Butt);
         },
         10, 14, 0, 0},
        {"butt cap stops at the end",
         [](Painter& p) {
             p.DrawLine({2, 10.5f}, {10, 10.5f}, 3, Red, LineCap::Butt);
         },
         11, 10, 0, 0},
        {"round cap goes past the end",
         [](Painter& p) {
             // The cap is a half disc of radius 1.5 around (10, 10.5). The far corners of pixel 10
             // are about 1.1 away, so it is covered although the line ends at x = 10.
             p.DrawLine({2, 10.5f}, {10, 10.5f}, 3, Red, LineCap::Round);
         },
         10, 10, 200, 255},
        {"diagonal line covers its middle",
         [](Painter& p) {
             p.DrawLine({0, 0}, {20, 20}, 2, Red);
         },
         10, 10, 255, 255},
        {"triangle inside",
         [](Painter& p) {
             std::vector<Vector2> tri{{2, 2}, {18, 2}, {2, 18}};
             p.FillPolygon(tri, Red);
         },
         4, 4, 255, 255},
        {"triangle outside the hypotenuse",
         [](Painter& p) {
             std::vector<Vector2> tri{{2, 2}, {18, 2}, {2, 18}};
             p.FillPolygon(tri, Red);
         },
         15, 15, 0, 0},
        {"triangle hypotenuse is partial",
         [](Painter& p) {
             // The hypotenuse is x + y = 20 and runs corner to corner through pixel (9, 10), which
             // leaves half of it covered.
             std::vector<Vector2> tri{{0, 0}, {20, 0}, {0, 20}};
             p.FillPolygon(tri, Red);
         },
         9, 10, 100, 160},
        {"star centre filled under the non-zero rule",
         [](Painter& p) {
             // Five-pointed star drawn in one stroke: its centre has winding number 2.
             std::vector<Vector2> star{
                 {10, 1}, {15.3f, 18}, {1.4f, 7.2f}, {18.6f, 7.2f}, {4.7f, 18}};
             // An even-odd rule would leave the centre empty, since 2 is even.
             p.FillPolygon(star, Red);
         },
         10, 10, 255, 255},
    };
    for (const PixelCase& c : cases) {
        Image image(20, 20);
        Painter painter(image);
        c.draw(painter);
        int alpha = image.At(c.x, c.y).a;
        EXPECT_GE(alpha, c.minAlpha) << c.name;
        EXPECT_LE(alpha, c.maxAlpha) << c.name;
    }
}

TEST(Painter, AntiAliasingKeepsTheArea) {
    // A thin diagonal line and a circle must cover their true area however the edges fall.
    Image image(64, 64);
    Painter painter(image);
    // One pixel thick with butt caps, so the area equals the length, about 57.7.
    painter.DrawLine({8, 8}, {56, 40}, 1.0f, Red, LineCap::Butt);
    double total = 0.0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            total += image.At(x, y).a / 255.0;
        }
    }
    double length = std::sqrt(48.0 * 48.0 + 32.0 * 32.0);
    EXPECT_NEAR(total, length, length * 0.03);

    Image disc(64, 64);
    // The centre is off the pixel grid, so the edge falls differently on each side. The sum may
    // miss the true area of about 1257 by 8 pixels.
    Painter(disc).FillCircle({32.3f, 31.7f}, 20.0f, Red);
    double area = 0.0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            area += disc.At(x, y).a / 255.0;
        }
    }
    EXPECT_NEAR(area, 3.14159265 * 400.0, 400.0 * 0.02);
}

TEST(Painter, GradientsReachTheirEndColours) {
    Image image(101, 11);
    Painter painter(image);
    // The gradient runs between the centres of the first and last pixels, so both get the exact
    // end colours and pixel 50 sits at the midpoint.
    painter.FillRect({0, 0, 101, 11},
                     Paint::Linear({0.5f, 0}, {100.5f, 0}, Color::Black(), Color::White()));
    EXPECT_EQ(image.At(0, 5), (Rgba8{0, 0, 0, 255}));
    EXPECT_EQ(image.At(100, 5), (Rgba8{255, 255, 255, 255}));
    EXPECT_NEAR(image.At(50, 5).r, 128, 2);
    // Constant across the gradient line.
    EXPECT_EQ(image.At(30, 0), image.At(30, 10));

    Image radial(41, 41);
    // The centre is the middle of pixel (20, 20), and the middle of pixel (20, 0) is exactly one
    // radius away.
    Painter(radial).FillRect({0, 0, 41, 41},
                             Paint::Radial({20.5f, 20.5f}, 20.0f, Red, Color::Blue()));
    EXPECT_EQ(radial.At(20, 20), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(radial.At(20, 0), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(radial.At(0, 0), (Rgba8{0, 0, 255, 255}));  // beyond the radius: end colour

    Image stops(3, 1);
    Painter(stops).FillRect(
        {0, 0, 3, 1}, Paint::Linear({0.5f, 0}, {2.5f, 0},
                                    {{0.0f, Red}, {0.5f, Color::Green()}, {1.0f, Color::Blue()}}));
    Rgba8 middle = stops.At(1, 0);
    EXPECT_LE(middle.r, 3);
    EXPECT_GE(middle.g, 252);
    EXPECT_LE(middle.b, 3);
}

TEST(Painter, BlendingOverTransparencyKeepsColour) {
    // A half-covered edge drawn on an empty image must stay red, not turn dark red: procedural
    // textures are drawn on transparent images and later composited again.
    Image image(4, 1);
    Painter painter(image);
    painter.FillRect({0, 0, 1.5f, 1}, Red);
    EXPECT_EQ(image.At(1, 0).r, 255);
    EXPECT_NEAR(image.At(1, 0).a, 128, 1);

    // Two half-transparent layers: alpha is 0.5 + 0.5 * 0.5 = 0.75, about 192. Red supplies 0.5 of
    // that 0.75, which gives 2/3 * 255 = 170, and blue the remaining third.
    Rgba8 dst{0, 0, 255, 128};
    BlendOver(dst, {255, 0, 0, 128});
    EXPECT_NEAR(dst.a, 192, 1);
    EXPECT_NEAR(dst.r, 170, 2);  // 2/3 of the result's alpha comes from the top layer
    EXPECT_NEAR(dst.b, 85, 2);

    Rgba8 opaque{0, 0, 0, 255};
    // The third argument scales the source's alpha out of 255: white at 64/255 over black gives
    // 64, while the opaque target stays opaque.
    BlendOver(opaque, {255, 255, 255, 255}, 64);
    EXPECT_NEAR(opaque.r, 64, 1);
    EXPECT_EQ(opaque.a, 255);
}

TEST(Painter, DrawImageBlitsAndScales) {
    Image source(2, 2);
    source.At(0, 0) = {255, 0, 0, 255};
    source.At(1, 0) = {0, 255, 0, 255};
    source.At(0, 1) = {0, 0, 255, 255};
    source.At(1, 1) = {255, 255, 255, 0};

    Image target(8, 8, {10, 10, 10, 255});
    Painter painter(target);
    painter.DrawImage(source, 6, 6);  // partly off the image: clipped, no crash
    EXPECT_EQ(target.At(6, 6), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.At(7, 7), (Rgba8{10, 10, 10, 255}));  // transparent texel leaves it

    // Scaling by 2 blends neighbouring texels. Pixel 2 has its centre at 2.5 / 2 = 1.25 in the
    // source, three quarters of the way from texel centre 0.5 to 1.5: 25 % red (64) and 75 % green
    // (191). Pixels 0 and 3 lie outside the texel centres and take the edge texel alone.
    painter.DrawImage(source, Rect{0, 0, 4, 4}, Color{1, 1, 1, 1});
    EXPECT_EQ(target.At(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(target.At(3, 0), (Rgba8{0, 255, 0, 255}));
    Rgba8 redGreen = target.At(2, 0);
    EXPECT_NEAR(redGreen.r, 64, 2);
    EXPECT_NEAR(redGreen.g, 191, 2);
    // The transparent texel is white with zero alpha: its colour must not bleed in.
    EXPECT_LT(target.At(2, 2).r, 40);
    EXPECT_EQ(target.At(3, 3), (Rgba8{10, 10, 10, 255}));

    Image tinted(2, 2);
    Painter(tinted).DrawImage(source, 0, 0, Color{1, 1, 1, 0.5f});
    EXPECT_NEAR(tinted.At(0, 0).a, 128, 1);
}

TEST(Painter, SameCallsGiveSamePixels) {
    // Mixes fractional coordinates, a gradient and translucent fills, where rounding that varied
    // between runs would show up.
    auto draw = [] {
        Image image(48, 48);
        Painter p(image);
        p.FillRoundedRect({3.3f, 4.1f, 40, 30}, 9,
                          Paint::Linear({0, 0}, {0, 48}, Red, Color::Blue()));
        p.StrokeEllipse({24, 24}, {15, 10}, 2.5f, Color::White());
        std::vector<Vector2> shape{{5, 40}, {24, 10}, {43, 40}, {24, 30}};
        p.FillPolygon(shape, Color{0.2f, 0.8f, 0.3f, 0.7f});
        p.DrawPolyline(shape, 1.5f, Color::Black(), true);
        return image;
    };
    Image a = draw();
    Image b = draw();
    EXPECT_EQ(a.Hash(), b.Hash());
    EXPECT_EQ(a, b);
}

}  // namespace
}  // namespace engine
