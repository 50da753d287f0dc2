#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/Painter.h"
#include "engine/render/SdlWindowRenderer.h"

namespace engine {
namespace {

TEST(WindowOptions, ParseSize) {
    struct Case {
        const char* text;
        std::optional<std::pair<int, int>> expected;
    };
    const Case cases[] = {
        {"540x960", std::pair{540, 960}},
        {"1080X1920", std::pair{1080, 1920}},
        {"540", std::nullopt},
        {"x960", std::nullopt},
        {"0x960", std::nullopt},
        {"-5x10", std::nullopt},
        {"12x34x", std::nullopt},
        {"ax b", std::nullopt},
        {"", std::nullopt},
        {"99999x10", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowOptions::ParseSize(c.text), c.expected) << c.text;
    }
    WindowOptions defaults;
    EXPECT_EQ(defaults.width, 540);
    EXPECT_EQ(defaults.height, 960);
}

// The default window on a few displays: too tall ones shrink to 90 % of the usable height with
// the 9:16 shape kept, roomy ones keep the size.
TEST(WindowOptions, FitInsideKeepsTheShapeWithinNinetyPercent) {
    struct Case {
        int usableWidth, usableHeight;
        std::pair<int, int> expected;
    };
    const Case cases[] = {
        {1920, 1040, {526, 936}},  // 1080p with a panel
        {2560, 1400, {540, 960}},  // fits as it is
        {1366, 728, {368, 655}},   // small laptop
        {600, 2000, {540, 960}},   // narrow but tall enough: 540 is 90 % of 600
        {500, 2000, {450, 800}},   // narrower than the window
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WindowOptions::FitInside(540, 960, c.usableWidth, c.usableHeight), c.expected)
            << c.usableWidth << "x" << c.usableHeight;
    }
    EXPECT_EQ(WindowOptions::FitInside(540, 960, 0, 0), std::pair(540, 960));
}

RenderList SampleFrame(Texture& keep) {
    Image art(32, 32);
    Painter painter(art);
    painter.FillRoundedRect({0, 0, 32, 32}, 8, Color{0.9f, 0.4f, 0.1f, 1.0f});
    painter.FillCircle({16, 16}, 6, Color::White());
    keep = Texture(art);
    RenderList list;
    list.SetClearColor(Color{0.1f, 0.1f, 0.2f, 1.0f});
    list.AddQuad(Quad::FromRect({10, 10, 100, 40}), Color{0.2f, 0.8f, 0.4f, 1.0f});
    list.AddQuad(keep, Quad::FromRect({120, 10, 32, 32}));
    list.AddQuad(keep, Quad::Rotated({40, 80, 64, 64}, 30.0f, {72, 112}));
    list.PushClip({0, 160, 100, 20});
    list.AddQuad(Quad::FromRect({0, 150, 200, 40}), Color::Red());
    list.PopClip();
    TextStyle style;
    style.fontSize = 24;
    list.AddText("Âm thanh 音乐", {10, 200, 200, 40}, style);
    return list;
}

// The dummy driver (set for all tests) has the software renderer; where a machine has no
// video at all, Create must throw RenderError with a reason rather than crash.
std::unique_ptr<SdlWindowRenderer> OpenWindow(const WindowOptions& options) {
    try {
        return SdlWindowRenderer::Create(options);
    } catch (const RenderError& error) {
        EXPECT_FALSE(std::string(error.what()).empty());
        return nullptr;
    }
}

TEST(SdlWindowRenderer, DrawsTheSamePictureAsOffscreen) {
    WindowOptions options;
    options.width = 240;
    options.height = 260;
    auto window = OpenWindow(options);
    if (!window) {
        GTEST_SKIP() << "no video driver available";
    }
    EXPECT_EQ(window->Width(), 240);
    EXPECT_EQ(window->Height(), 260);
    Texture texture;
    RenderList list = SampleFrame(texture);
    window->Render(list);
    Image windowed = window->ReadPixels();

    OffscreenRenderer offscreen(240, 260);
    offscreen.Render(list);
    const Image& reference = offscreen.Frame();
    ASSERT_EQ(windowed.Width(), reference.Width());
    ASSERT_EQ(windowed.Height(), reference.Height());
    // Filtering and edge rules differ slightly between SDL's rasteriser and ours; the picture
    // must agree everywhere but along edges.
    int differing = 0;
    for (int y = 0; y < reference.Height(); ++y) {
        for (int x = 0; x < reference.Width(); ++x) {
            Rgba8 a = windowed.At(x, y);
            Rgba8 b = reference.At(x, y);
            int d = std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
            differing += d > 48 ? 1 : 0;
        }
    }
    EXPECT_LT(differing, reference.Width() * reference.Height() / 100) << differing;
    EXPECT_EQ(windowed.At(50, 30), reference.At(50, 30));      // solid quad
    EXPECT_EQ(windowed.At(136, 26), reference.At(136, 26));    // texture at its own size
    EXPECT_EQ(windowed.At(50, 170), (Rgba8{255, 0, 0, 255}));  // inside the clip
    EXPECT_EQ(windowed.At(150, 170), reference.At(150, 170));  // clipped away
}

TEST(SdlWindowRenderer, DrawsAFrameIntoItsAreaOverWhatIsAroundIt) {
    WindowOptions options;
    options.width = 300;
    options.height = 200;
    auto window = OpenWindow(options);
    if (!window) {
        GTEST_SKIP() << "no video driver available";
    }
    RenderList around;
    around.SetClearColor(Color::Red());
    around.AddQuad(Quad::FromRect({0, 0, 20, 20}), Color::White());
    // In the area's own coordinates: the clip and the quad sit at its top-left corner.
    RenderList inside;
    inside.SetClearColor(Color::Blue());
    inside.PushClip({0, 0, 30, 30});
    inside.AddQuad(Quad::FromRect({0, 0, 200, 200}), Color::Green());
    inside.PopClip();
    window->Render(around, inside, Rect{100, 0, 100, 200});
    const Image picture = window->ReadPixels();
    EXPECT_EQ(picture.At(10, 10), (Rgba8{255, 255, 255, 255}));  // around, its own quad
    EXPECT_EQ(picture.At(50, 100), (Rgba8{255, 0, 0, 255}));     // around, its clear colour
    EXPECT_EQ(picture.At(250, 100), (Rgba8{255, 0, 0, 255}));
    EXPECT_EQ(picture.At(115, 15), (Rgba8{0, 255, 0, 255}));   // inside, within its clip
    EXPECT_EQ(picture.At(150, 100), (Rgba8{0, 0, 255, 255}));  // inside, its clear colour
    EXPECT_EQ(picture.At(199, 199), (Rgba8{0, 0, 255, 255}));

    // A plain frame afterwards fills the whole window again.
    window->Render(inside);
    EXPECT_EQ(window->ReadPixels().At(15, 15), (Rgba8{0, 255, 0, 255}));
}

TEST(SdlWindowRenderer, ForgetsTexturesNobodyHolds) {
    auto window = OpenWindow({});
    if (!window) {
        GTEST_SKIP() << "no video driver available";
    }
    {
        Texture texture(Image(8, 8, {255, 255, 255, 255}));
        RenderList list;
        list.AddQuad(texture, Quad::FromRect({0, 0, 8, 8}));
        window->Render(list);
        window->Render(list);  // a second frame reuses the uploaded copy
        EXPECT_EQ(window->CachedTextureCount(), 1u);
    }
    window->Render(RenderList{});
    EXPECT_EQ(window->CachedTextureCount(), 0u);
    EXPECT_FALSE(window->RendererName().empty());
    EXPECT_NE(window->WindowId(), 0u);
}

}  // namespace
}  // namespace engine
