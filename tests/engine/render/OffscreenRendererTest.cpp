/*
 * Records drawing commands in a RenderList, renders them in memory and checks the resulting
 * pixels. The first tests compare single pixels and counts with values worked out from the
 * geometry. The later ones draw the Busy scene through two renderers with different settings, such
 * as band count, kept start or vector pixels, and demand identical frames, since these settings
 * may change the speed but not the picture. Reuse between frames depends on the earlier Render
 * calls of the same renderer, so the order of the steps matters there.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/RenderList.h"

namespace engine {
namespace {

// Also what uncovered pixels hold when a list sets no clear colour; several tests below rely on
// that.
const Rgba8 Black{0, 0, 0, 255};
const Rgba8 Red{255, 0, 0, 255};

// Counts every pixel that differs at all from the background, so a faintly tinted edge pixel
// weighs as much as a solid one.
int CountNot(const Image& image, Rgba8 background) {
    int count = 0;
    for (int y = 0; y < image.Height(); ++y) {
        for (int x = 0; x < image.Width(); ++x) {
            count += image.At(x, y) == background ? 0 : 1;
        }
    }
    return count;
}

// A new renderer for each call, so nothing kept from an earlier frame can affect the result.
Image Draw(const RenderList& list, int width = 40, int height = 40) {
    OffscreenRenderer renderer(width, height);
    renderer.Render(list);
    return renderer.ReadPixels();
}

// 2x2 texture with a different colour in each quadrant.
Texture Quadrants() {
    Image image(2, 2);
    image.At(0, 0) = {255, 0, 0, 255};
    image.At(1, 0) = {0, 255, 0, 255};
    image.At(0, 1) = {0, 0, 255, 255};
    image.At(1, 1) = {255, 255, 0, 255};
    return Texture(std::move(image));
}

TEST(OffscreenRenderer, ClearsAndFillsAlignedQuads) {
    RenderList list;
    list.SetClearColor(Color::Black());
    // The right and bottom edges are exclusive: columns 10 to 29 and rows 5 to 14 are filled, 20 *
    // 10 = 200 pixels.
    list.AddQuad(Quad::FromRect({10, 5, 20, 10}), Color::Red());
    Image frame = Draw(list);
    EXPECT_EQ(frame.At(0, 0), Black);
    EXPECT_EQ(frame.At(10, 5), Red);
    EXPECT_EQ(frame.At(29, 14), Red);
    EXPECT_EQ(frame.At(30, 14), Black);
    EXPECT_EQ(frame.At(29, 15), Black);
    EXPECT_EQ(CountNot(frame, Black), 200);
}

TEST(OffscreenRenderer, RotatedQuadCoversItsArea) {
    RenderList list;
    // A 20x20 square turned 45 degrees about its centre (20, 20): a diamond reaching 14.1 px
    // from the centre along the axes.
    list.AddQuad(Quad::Rotated({10, 10, 20, 20}, 45.0f, {20, 20}), Color::Red());
    Image frame = Draw(list);
    // Pixels are judged at their centres. (33, 20) lies 13.5 + 0.5 = 14 from the middle, inside
    // 14.14, while (28, 28) lies 8.5 + 8.5 = 17 away, outside. For the count below, the distances
    // are whole numbers up to 14, which gives 1 + 2 + ... + 14 = 105 pixels in each quarter and
    // 420 in all.
    EXPECT_EQ(frame.At(20, 20), Red);
    EXPECT_EQ(frame.At(20, 7), Red);     // up the vertical axis, beyond the unrotated square
    EXPECT_EQ(frame.At(33, 20), Red);    // along the horizontal axis
    EXPECT_EQ(frame.At(11, 11), Black);  // the unrotated square's corner is now outside
    EXPECT_EQ(frame.At(28, 28), Black);
    // Area 400; the pixel centres strictly inside |dx| + |dy| <= 14.14 number exactly 420.
    EXPECT_EQ(CountNot(frame, Black), 420);
}

TEST(OffscreenRenderer, QuadTrianglesMeetWithoutOverlap) {
    // A half-transparent rotated quad is drawn as two triangles; a pixel on the shared diagonal
    // drawn twice would be darker, a missed one black.
    RenderList list;
    list.SetClearColor(Color::Black());
    // White at half alpha over black gives 127.5, rounded to 128. A pixel blended twice would come
    // out near 191, which the check below doesn't accept.
    list.AddQuad(Quad::Rotated({5, 5, 30, 30}, 30.0f, {20, 20}), Color{1, 1, 1, 0.5f});
    Image frame = Draw(list);
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            Rgba8 p = frame.At(x, y);
            ASSERT_TRUE(p == Black || p == (Rgba8{128, 128, 128, 255}))
                << x << "," << y << " r=" << int(p.r);
        }
    }
}

TEST(OffscreenRenderer, TexturesAtTheirOwnSizeAreCopiedExactly) {
    Image art(16, 8);
    Painter painter(art);
    painter.FillCircle({4, 4}, 3.5f, Color{0.2f, 0.6f, 1.0f, 1.0f});
    painter.FillRect({9, 1, 6, 6}, Color{1.0f, 0.5f, 0.0f, 0.6f});
    Texture texture(art);
    RenderList list;
    // Over a transparent background a see-through texel keeps its own colour and alpha. Over an
    // opaque one it would be blended, and the comparison with `art` would fail.
    list.SetClearColor(Color::Clear());
    // The size equals the texture's and the position is whole, so each texel falls on exactly one
    // pixel.
    list.AddQuad(texture, Quad::FromRect({3, 2, 16, 8}));
    Image frame = Draw(list, 24, 12);
    EXPECT_EQ(frame.Crop(3, 2, 16, 8), art);
}

TEST(OffscreenRenderer, UvRectTintAndScaling) {
    RenderList list;
    Texture texture = Quadrants();
    // Only the bottom-right texel, scaled up, tinted half red.
    list.AddQuad(texture, Quad::FromRect({0, 0, 10, 10}), {0.5f, 0.5f, 0.5f, 0.5f},
                 Color{1.0f, 0.5f, 1.0f, 1.0f});
    // Whole texture scaled to 20x20: each quadrant's middle shows its texel.
    list.AddQuad(texture, Quad::FromRect({20, 20, 20, 20}));
    Image frame = Draw(list);
    EXPECT_EQ(frame.At(5, 5), (Rgba8{255, 128, 0, 255}));
    // Texel centres fall at 25 and 35 on each axis. The samples at 22 and 37 lie outside that
    // span, away from where neighbouring texels could be mixed.
    EXPECT_EQ(frame.At(22, 22), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.At(37, 22), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.At(22, 37), (Rgba8{0, 0, 255, 255}));
    EXPECT_EQ(frame.At(37, 37), (Rgba8{255, 255, 0, 255}));
}

TEST(OffscreenRenderer, MirroredQuadFlipsThePicture) {
    RenderList list;
    Quad mirrored = Quad::FromRect({0, 0, 20, 20});
    // Swapping the ends of the top and bottom edges mirrors left and right but also reverses the
    // winding, so the quad must be drawn whichever way its corners run. The green texel moves to
    // the top left.
    std::swap(mirrored.corners[0], mirrored.corners[1]);
    std::swap(mirrored.corners[2], mirrored.corners[3]);
    list.AddQuad(Quadrants(), mirrored);
    Image frame = Draw(list);
    EXPECT_EQ(frame.At(2, 2), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.At(17, 2), (Rgba8{255, 0, 0, 255}));
}

struct FillCase {
    std::string name;
    FillMethod method;
    FillOrigin origin;
    float amount;
    bool clockwise;
    // Which 10x10 quadrants of the 20x20 quad are lit (sampled at their centres):
    // top-left, top-right, bottom-left, bottom-right.
    std::array<bool, 4> lit;
};

TEST(OffscreenRenderer, FillAmountShowsThePart) {
    // Radial fills sweep from the middle of the named side. Three quarters clockwise from the
    // bottom pass through bottom-left, top-left and top-right, leaving bottom-right dark; half a
    // turn clockwise from the right covers the two lower quadrants.
    const std::vector<FillCase> cases = {
        {"horizontal from left",
         FillMethod::Horizontal,
         FillOrigin::Left,
         0.5f,
         true,
         {true, false, true, false}},
        {"horizontal from right",
         FillMethod::Horizontal,
         FillOrigin::Right,
         0.5f,
         true,
         {false, true, false, true}},
        {"vertical from bottom",
         FillMethod::Vertical,
         FillOrigin::Bottom,
         0.5f,
         true,
         {false, false, true, true}},
        {"vertical from top",
         FillMethod::Vertical,
         FillOrigin::Top,
         0.5f,
         true,
         {true, true, false, false}},
        {"radial quarter clockwise from top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         true,
         {false, true, false, false}},
        {"radial quarter counter-clockwise from top",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.25f,
         false,
         {true, false, false, false}},
        {"radial three quarters clockwise from bottom",
         FillMethod::Radial360,
         FillOrigin::Bottom,
         0.75f,
         true,
         {true, true, true, false}},
        {"radial half clockwise from right",
         FillMethod::Radial360,
         FillOrigin::Right,
         0.5f,
         true,
         {false, false, true, true}},
        {"radial full",
         FillMethod::Radial360,
         FillOrigin::Left,
         1.0f,
         true,
         {true, true, true, true}},
        {"nothing",
         FillMethod::Radial360,
         FillOrigin::Top,
         0.0f,
         true,
         {false, false, false, false}},
        {"amount above one is full",
         FillMethod::Horizontal,
         FillOrigin::Left,
         3.0f,
         true,
         {true, true, true, true}},
    };
    // White on the default black makes the red channel alone enough to tell lit from dark.
    Image white(4, 4, {255, 255, 255, 255});
    Texture texture(white);
    for (const FillCase& c : cases) {
        RenderList list;
        list.AddFilledQuad(texture, Quad::FromRect({10, 10, 20, 20}), {0, 0, 1, 1}, Color::White(),
                           c.method, c.origin, c.amount, c.clockwise);
        Image frame = Draw(list);
        // The quad starts at (10, 10) and its quadrants are 10 pixels wide, so their middles are
        // at 15 and 25.
        const int samples[4][2] = {{15, 15}, {25, 15}, {15, 25}, {25, 25}};
        for (int q = 0; q < 4; ++q) {
            bool lit = frame.At(samples[q][0], samples[q][1]).r > 128;
            EXPECT_EQ(lit, c.lit[static_cast<std::size_t>(q)]) << c.name << " quadrant " << q;
        }
    }
    // Radial fill at 1/8 from the top, clockwise: a thin wedge right of 12 o'clock only.
    RenderList list;
    list.AddFilledQuad(texture, Quad::FromRect({10, 10, 20, 20}), {0, 0, 1, 1}, Color::White(),
                       FillMethod::Radial360, FillOrigin::Top, 0.125f, true);
    // An eighth of a turn reaches from 12 o'clock to the top right corner, a triangle of 10 * 10 /
    // 2 = 50 pixels; the tolerance of 6 allows for its slanted edge. (28, 18) is within the top
    // right quadrant but past the 45 degree line, so it stays dark.
    Image frame = Draw(list);
    EXPECT_GT(frame.At(22, 12).r, 128);
    EXPECT_LT(frame.At(28, 18).r, 128);
    EXPECT_LT(frame.At(18, 12).r, 128);
    EXPECT_NEAR(CountNot(frame, Black), 50, 6);
}

TEST(OffscreenRenderer, NineSliceKeepsCornersAndStretchesTheMiddle) {
    // 6x6 texture: 2-pixel border; corners red, edges green, centre blue.
    Image art(6, 6, {0, 255, 0, 255});
    for (int y = 2; y < 4; ++y) {
        for (int x = 2; x < 4; ++x) {
            art.At(x, y) = {0, 0, 255, 255};
        }
    }
    // Painted over the green last: the four 2x2 blocks starting at 0 or 4 on each axis.
    for (int cy : {0, 4}) {
        for (int cx : {0, 4}) {
            for (int y = cy; y < cy + 2; ++y) {
                for (int x = cx; x < cx + 2; ++x) {
                    art.At(x, y) = {255, 0, 0, 255};
                }
            }
        }
    }
    Sprite sprite(Texture(art), {0, 0, 6, 6}, {0.5f, 0.5f}, {2, 2, 2, 2});
    RenderList list;
    // The 2-pixel borders become 4 pixels at scale 2, which leaves a centre of 32 by 22 to
    // stretch. Each of the nine parts is a command of its own.
    list.AddSlicedSprite(sprite, Quad::FromRect({0, 0, 40, 30}), 2.0f);
    Image frame = Draw(list);
    EXPECT_EQ(frame.At(1, 1), (Rgba8{255, 0, 0, 255}));  // corner, 4 px at scale 2
    EXPECT_EQ(frame.At(38, 28), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(frame.At(20, 1), (Rgba8{0, 255, 0, 255}));   // top edge, stretched
    EXPECT_EQ(frame.At(1, 15), (Rgba8{0, 255, 0, 255}));   // left edge
    EXPECT_EQ(frame.At(20, 15), (Rgba8{0, 0, 255, 255}));  // centre
    EXPECT_EQ(list.Commands().size(), 9u);

    RenderList hollow;
    // The last argument leaves out the centre, so 8 commands remain and the background shows
    // through the middle.
    hollow.AddSlicedSprite(sprite, Quad::FromRect({0, 0, 40, 30}), 2.0f, Color::White(), false);
    EXPECT_EQ(hollow.Commands().size(), 8u);
    EXPECT_EQ(Draw(hollow).At(20, 15), Black);

    // Borders wider than the quad shrink together instead of overlapping.
    RenderList tiny;
    // Two borders of 4 pixels would need 8, but the quad has 4, so each shrinks to 2. The red
    // corners then meet and no edge or centre is left between them.
    tiny.AddSlicedSprite(sprite, Quad::FromRect({0, 0, 4, 4}), 2.0f);
    Image small = Draw(tiny);
    EXPECT_EQ(small.At(0, 0), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(small.At(3, 3), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(small.At(4, 4), Black);
}

TEST(OffscreenRenderer, ClipsNestAndRestore) {
    RenderList list;
    Quad everything = Quad::FromRect({0, 0, 40, 40});
    list.PushClip({10, 10, 20, 20});
    list.PushClip({20, 0, 40, 15});  // intersects to x 20..30, y 10..15
    list.AddQuad(everything, Color::Red());
    list.PopClip();
    // After one pop the outer clip applies again, not the whole frame, so columns 10 to 29 are
    // drawn.
    list.AddQuad(Quad::FromRect({0, 28, 40, 12}), Color::Green());  // clipped to y 28..30
    list.PopClip();
    list.AddQuad(Quad::FromRect({0, 38, 40, 2}), Color::Blue());  // no clip any more
    list.PushClip({5, 5, 0, 0});                                  // empty: draws nothing
    list.AddQuad(everything, Color::White());
    list.PopClip();
    EXPECT_EQ(list.ClipDepth(), 0u);
    Image frame = Draw(list);
    // The three visible pieces don't overlap, so their areas add up: 50 + 40 + 80 = 170.
    EXPECT_EQ(CountNot(frame, Black), 10 * 5 + 20 * 2 + 40 * 2);
    EXPECT_EQ(frame.At(20, 10), Red);
    EXPECT_EQ(frame.At(29, 14), Red);
    EXPECT_EQ(frame.At(19, 10), Black);
    EXPECT_EQ(frame.At(10, 29), (Rgba8{0, 255, 0, 255}));
    EXPECT_EQ(frame.At(10, 30), Black);
    EXPECT_EQ(frame.At(0, 39), (Rgba8{0, 0, 255, 255}));

    RenderList unbalanced;
    // A pop without a matching push is reported at once, while the list is being built, and not
    // left for the renderer to meet.
    EXPECT_THROW(unbalanced.PopClip(), std::logic_error);
}

TEST(OffscreenRenderer, TrianglesWithVertexColoursAndTransparency) {
    RenderList list;
    list.SetClearColor(Color::White());
    std::vector<Vertex> vertices = {
        {{0, 0}, {}, {255, 0, 0, 255}},
        {{40, 0}, {}, {0, 0, 255, 255}},
        {{0, 40}, {}, {255, 0, 0, 255}},
        {{5, 5}, {}, {0, 0, 0, 0}},  // trailing partial triangle: dropped
    };
    // An empty texture means that the vertex colours are used as they are. Three of the four
    // vertices form a triangle and are kept; with the quad's four corners that makes the 7 checked
    // at the end.
    list.AddTriangles(Texture{}, vertices);
    list.AddQuad(Quad::FromRect({30, 30, 10, 10}), Color{0, 0, 0, 0.25f});
    Image frame = Draw(list);
    // Colours are mixed by distance: the centre of (1, 1) is 1.5 / 40 of the way to the blue
    // corner, so red is about 245. At (37, 1) the share is 37.5 / 40, and blue is about 239.
    EXPECT_GT(frame.At(1, 1).r, 240);
    EXPECT_GT(frame.At(37, 1).b, 200);
    // This pixel is outside the triangle, so black at a quarter alpha falls on white: 255 * 0.75 =
    // 191.25, rounded to 191.
    EXPECT_EQ(frame.At(35, 35), (Rgba8{191, 191, 191, 255}));
    EXPECT_EQ(list.Vertices().size(), 3u + 4u);
}

TEST(OffscreenRenderer, DrawsBeyondTheEdgesSafely) {
    RenderList list;
    // These quads start far before the frame, cross it at a slant or miss it entirely, so their
    // rows and columns have to be cut to 8 by 8 before pixels are written.
    list.AddQuad(Quad::FromRect({-100, -100, 1000, 1000}), Color::Red());
    list.AddQuad(Quad::Rotated({-50, 30, 200, 5}, 10, {0, 0}), Color::Blue());
    list.AddQuad(Quad::FromRect({500, 500, 10, 10}), Color::Green());
    Image frame = Draw(list, 8, 8);
    EXPECT_EQ(frame.At(0, 0), Red);
}

TEST(OffscreenRenderer, ForgetsTexturesNobodyHolds) {
    OffscreenRenderer renderer(16, 16);
    {
        RenderList list;
        // The list holds the only reference to this texture, so leaving the block lets go of it.
        // Rendering twice must find the cached entry again, not add a second one.
        list.AddQuad(Texture(Image(8, 8, {255, 255, 255, 255})), Quad::FromRect({0, 0, 8, 8}));
        renderer.Render(list);
        renderer.Render(list);
        EXPECT_EQ(renderer.CachedTextureCount(), 1u);
    }
    // The cache has dropped the entry by the end of the next Render, even though that frame draws
    // nothing.
    renderer.Render(RenderList{});
    EXPECT_EQ(renderer.CachedTextureCount(), 0u);
}

// A frame with every kind of drawing: a scaled background, a texel-for-pixel copy, turned and
// vertex-coloured shapes, a clip that cuts quads at their top, and a label. `shift` moves the
// shapes drawn after the background.
RenderList Busy(const Texture& picture, float shift, Color backgroundTint = Color::White()) {
    RenderList list;
    list.SetClearColor({0.1f, 0.2f, 0.3f, 1.0f});
    // This command and the next don't depend on `shift`. They form the start that successive
    // frames can have in common, and `backgroundTint` is the way to break it.
    list.AddQuad(picture, Quad::FromRect({-3.3f, 1.7f, 310.0f, 397.0f}), {0, 0, 1, 1},
                 backgroundTint);
    list.AddQuad(picture, Quad::FromRect({20.0f, 30.0f, 16.0f, 16.0f}));
    list.AddQuad(picture, Quad::Rotated({60.0f + shift, 90.0f, 120.0f, 80.0f}, 33.0f, {120, 130}),
                 {0, 0, 1, 1}, {1, 1, 1, 0.7f});
    const std::vector<Vertex> triangle = {{{10.0f + shift, 200.0f}, {}, {255, 0, 0, 200}},
                                          {{250.0f, 230.0f + shift}, {}, {0, 255, 0, 128}},
                                          {{90.0f, 380.0f}, {}, {0, 0, 255, 255}}};
    list.AddTriangles(Texture(), triangle);
    // Fractional edges, with the quad below starting at row 100 and the clip at 150.25, so drawing
    // has to begin partway into the picture at the right texture row.
    list.PushClip({40.5f, 150.25f, 200.0f, 120.0f});
    list.AddQuad(picture, Quad::FromRect({30.0f + shift, 100.0f, 150.0f, 170.0f}));
    // Covers the whole frame, but shows only inside the clip.
    list.AddQuad(Quad::FromRect({0.0f, 0.0f, 300.0f, 400.0f}), {1, 1, 0, 0.25f});
    list.PopClip();
    TextStyle style;
    style.fontSize = 22;
    list.AddText("Bands 音乐", {12.0f + shift, 330.0f, 260.0f, 40.0f}, style);
    return list;
}

Texture Picture() {
    Image image(16, 16);
    Painter painter(image);
    painter.FillCircle({8, 8}, 7.0f, Color{0.9f, 0.5f, 0.1f, 1.0f});
    // The strip is partly transparent, so drawing this picture has to blend with what lies beneath
    // and can't just copy.
    painter.FillRect({0, 0, 5, 16}, Color{0.2f, 0.8f, 0.4f, 0.6f});
    return Texture(std::move(image));
}

TEST(OffscreenRenderer, BandsOfRowsDrawTheSamePictureAsOnePass) {
    const Texture picture = Picture();
    const RenderList list = Busy(picture, 0.0f);
    OffscreenRenderer whole(300, 400);
    // One band draws all rows in a single pass and serves as the reference.
    whole.SetBandCount(1);
    whole.Render(list);
    // 400 rows don't divide evenly by 3 or 7, so band edges fall at uneven heights and cut through
    // the turned quad, the clip and the text.
    for (int bands : {2, 3, 7, 16}) {
        OffscreenRenderer banded(300, 400);
        banded.SetBandCount(bands);
        banded.Render(list);
        EXPECT_TRUE(banded.Frame() == whole.Frame()) << bands << " bands";
    }
}

TEST(OffscreenRenderer, AnUnchangedStartIsKeptAndTheFrameStaysTheSame) {
    const Texture picture = Picture();
    OffscreenRenderer keeping(300, 400);
    OffscreenRenderer plain(300, 400);
    // Draws each frame in full and so gives the expected picture for `keeping`.
    plain.SetKeepUnchangedStart(false);
    struct Step {
        float shift;
        Color tint;
        bool reuses;  // the frame before had the same background
    };
    // It takes two frames in a row with the same start before a third can reuse it. Steps 0 and 1
    // share a background and step 2 is the first to reuse; the new tint at step 4 begins this
    // again, so reuse returns at step 6.
    const std::vector<Step> steps = {
        {0.0f, Color::White(), false},     {5.0f, Color::White(), false},  // nothing kept yet
        {9.0f, Color::White(), true},      {9.0f, Color::White(), true},
        {2.0f, {1, 0.5f, 0.5f, 1}, false},  // the background changed
        {4.0f, {1, 0.5f, 0.5f, 1}, false}, {6.0f, {1, 0.5f, 0.5f, 1}, true},
    };
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const RenderList list = Busy(picture, steps[i].shift, steps[i].tint);
        keeping.Render(list);
        plain.Render(list);
        EXPECT_TRUE(keeping.Frame() == plain.Frame()) << "frame " << i;
        // Compared as a yes or no, because how many commands are kept is left to the renderer.
        EXPECT_EQ(keeping.ReusedCommandCount() > 0, steps[i].reuses) << "frame " << i;
    }
    // A shorter frame than the kept start, then an empty one: drawn afresh.
    RenderList shorter;
    shorter.SetClearColor({0.1f, 0.2f, 0.3f, 1.0f});
    // The first list has the same clear colour as before but no commands, so matching colours
    // alone must not bring back the kept start.
    for (const RenderList& list : {shorter, RenderList()}) {
        keeping.Render(list);
        plain.Render(list);
        EXPECT_TRUE(keeping.Frame() == plain.Frame());
        EXPECT_EQ(keeping.ReusedCommandCount(), 0u);
    }
}

TEST(OffscreenRenderer, BandsTheFrameDoesNotChangeAreLeftAndThePictureStaysTheSame) {
    const Texture picture = Picture();
    const Texture other(Image(16, 16, {20, 40, 230, 255}));  // drawn where `picture` was
    // Only the box, the badge and the clear colour vary. With even bands of 25 rows, moving the
    // box from row 10 to row 130 touches the bands it leaves as well as those it enters.
    auto frame = [&](float y, const Texture& badge, Color clear) {
        RenderList list = Busy(picture, 0.0f);
        list.SetClearColor(clear);
        list.AddQuad(Quad::FromRect({100.0f, y, 60.0f, 30.0f}), {0.9f, 0.1f, 0.4f, 0.8f});
        // Swapping the texture changes neither position nor size, so the comparison between frames
        // has to include which texture is drawn.
        list.AddQuad(badge, Quad::FromRect({200.5f, 370.0f, 30.0f, 20.0f}));
        return list;
    };
    const Color clear{0.1f, 0.2f, 0.3f, 1.0f};
    const Color otherClear{0.3f, 0.2f, 0.1f, 1.0f};
    // The box and the badge are gone while the clear colour stays that of the step before. Their
    // old areas must be redrawn although no command in the new list accounts for them.
    auto fewer = [&] {
        RenderList list = Busy(picture, 0.0f);
        list.SetClearColor(otherClear);
        return list;
    };
    enum class Drawn { All, Some, None };
    struct Step {
        const char* what;
        RenderList list;
        Drawn drawn;  // with no kept start; making one draws every band once
    };
    const std::vector<Step> steps = {
        {"first frame", frame(10.0f, picture, clear), Drawn::All},
        {"the same again", frame(10.0f, picture, clear), Drawn::None},
        {"a box moves down", frame(130.0f, picture, clear), Drawn::Some},
        {"a texture with a new id", frame(130.0f, other, clear), Drawn::Some},
        {"a new clear colour", frame(130.0f, other, otherClear), Drawn::All},
        {"fewer commands", fewer(), Drawn::Some},
        {"nothing changed", fewer(), Drawn::None},
    };
    for (bool keepStart : {false, true}) {
        OffscreenRenderer leaving(300, 400);
        leaving.SetBandCount(16);
        leaving.SetKeepUnchangedStart(keepStart);
        for (const Step& step : steps) {
            leaving.Render(step.list);
            // A new renderer has no earlier frame to build on, so it draws everything and gives
            // the expected picture.
            OffscreenRenderer fresh(300, 400);
            fresh.SetBandCount(16);
            fresh.Render(step.list);
            EXPECT_TRUE(leaving.Frame() == fresh.Frame())
                << step.what << ", kept start " << keepStart;
            const int drawn = leaving.DrawnBandCount();
            switch (step.drawn) {
                case Drawn::All:
                    EXPECT_EQ(drawn, 16) << step.what;
                    break;
                // Holds with a kept start too: repeating a frame unchanged must not cause one to
                // be made.
                case Drawn::None:
                    EXPECT_EQ(drawn, 0) << step.what << ", kept start " << keepStart;
                    break;
                case Drawn::Some:
                    // Checked only without a kept start, since the step that makes one may draw
                    // all 16 bands.
                    if (!keepStart) {
                        EXPECT_GT(drawn, 0) << step.what;
                        EXPECT_LT(drawn, 16) << step.what;
                    }
                    break;
            }
        }
    }
}

TEST(OffscreenRenderer, FourPixelsAtATimeGiveTheSamePixelsAsOneAtATime) {
    const Texture picture = Picture();
    struct Case {
        Color clear;  // a see-through frame takes the one-at-a-time blend
        Color tint;
    };
    // Between them the cases cover an opaque frame with a plain and a tinted picture, and a frame
    // that starts fully transparent, where the alpha of the result has to be worked out as well.
    const std::vector<Case> cases = {{{0.1f, 0.2f, 0.3f, 1.0f}, Color::White()},
                                     {{0.1f, 0.2f, 0.3f, 1.0f}, {1.0f, 0.5f, 0.25f, 0.8f}},
                                     {{0.0f, 0.0f, 0.0f, 0.0f}, {0.5f, 1.0f, 1.0f, 0.6f}}};
    for (const Case& c : cases) {
        RenderList list = Busy(picture, 3.0f, c.tint);
        list.SetClearColor(c.clear);
        // The 291 pixel width isn't a multiple of four (4 * 72 + 3), so each row has pixels left
        // over after the groups of four.
        list.AddQuad(Quad::FromRect({5.5f, 7.0f, 291.0f, 40.0f}), {0.2f, 0.9f, 0.3f, 0.5f});
        OffscreenRenderer vector(300, 400);
        OffscreenRenderer scalar(300, 400);
        // Both renderers get the same list and differ in this setting alone, so a mismatch points
        // to the pixel arithmetic.
        scalar.SetVectorPixels(false);
        vector.Render(list);
        scalar.Render(list);
        EXPECT_TRUE(vector.Frame() == scalar.Frame()) << "clear alpha " << c.clear.a;
    }
}

}  // namespace
}  // namespace engine
