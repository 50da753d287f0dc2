/*
 * Builds small interfaces, steps a frame and inspects the render list they produce: the order of
 * commands, vertex bounds, colours, clips and texts. One test goes further and rasterises the list
 * to compare pixels, and another asks about visibility without drawing. A frame's list is built
 * when it is first asked for and then reused until the next frame, so tests change the scene,
 * step, and only then read. Positions in the list are screen pixels from the top left, unlike
 * canvas units, which count upwards from the bottom.
 */
#include <gtest/gtest.h>

#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderList.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiDrawContext.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/Visibility.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::RenderCommandType;
using engine::RenderList;
using engine::UiImage;
using engine::UiSystem;
using engine::Vector2;
using kivo::test::UiTest;

// Screen-pixel bounds (top-left origin) of the vertices of one command.
engine::Rect BoundsOf(const RenderList& list, const engine::RenderCommand& command) {
    // Starts inside out, so the first vertex replaces both limits. The command needs at least one
    // vertex for the result to mean anything.
    Vector2 low{1e9f, 1e9f};
    Vector2 high{-1e9f, -1e9f};
    for (std::uint32_t i = 0; i < command.vertexCount; ++i) {
        // All commands share one vertex array, and each owns the run that begins at its first
        // vertex.
        const Vector2 p = list.Vertices()[command.firstVertex + i].position;
        low = {std::min(low.x, p.x), std::min(low.y, p.y)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y)};
    }
    return engine::Rect::MinMax(low.x, low.y, high.x, high.y);
}

// Leaves out clip changes so tests can count drawn shapes. The pointers lead into the list's own
// commands, so they are for use before the next frame builds a new list.
std::vector<const engine::RenderCommand*> Geometry(const RenderList& list) {
    std::vector<const engine::RenderCommand*> result;
    for (const auto& command : list.Commands()) {
        if (command.type == RenderCommandType::Quad ||
            command.type == RenderCommandType::Triangles) {
            result.push_back(&command);
        }
    }
    return result;
}

// At half scale the 400-unit bar is 200 pixels wide around x 270, so it starts at 170. A quarter
// fill gives 50 pixels, and an amount of 1.5 is limited to the full 200.
TEST_F(UiTest, FilledImageDrawsItsFillAmount) {
    engine::Screen::SetSize(540, 960);  // half scale: canvas units become half pixels
    auto& bar = MakeImage(*canvas, "_imgLoopFill", {0, 0}, {400, 40});
    auto& image = *bar.GetComponent<UiImage>();
    image.SetType(UiImage::Type::Filled);
    image.SetFillMethod(engine::FillMethod::Horizontal);
    image.SetFillOrigin(engine::FillOrigin::Left);

    struct Case {
        float amount;
        float width;  // screen pixels
    };
    for (const Case c : {Case{0.25f, 50}, Case{1.0f, 200}, Case{1.5f, 200}}) {
        image.SetFillAmount(c.amount);
        StepFrames(1);
        const auto quads = Geometry(ui.FrameList());
        ASSERT_EQ(quads.size(), 1u) << c.amount;
        const engine::Rect drawn = BoundsOf(ui.FrameList(), *quads[0]);
        EXPECT_NEAR(drawn.x, 170, 1e-3f) << c.amount;  // starts at the left edge
        EXPECT_NEAR(drawn.width, c.width, 1e-3f) << c.amount;
        EXPECT_NEAR(drawn.height, 20, 1e-3f) << c.amount;
    }
    // An empty bar must add no quad at all, not one of zero width.
    image.SetFillAmount(0.0f);
    StepFrames(1);
    EXPECT_TRUE(Geometry(ui.FrameList()).empty());
}

// Group alphas multiply down the hierarchy, and a mask clips the children of its object but not
// the object's own graphic. So the panel's quad comes before the clip is set, and the clip ends
// before the next canvas draws.
TEST_F(UiTest, GraphicsDrawInHierarchyOrderWithGroupAlphaAndMaskClips) {
    auto& back = MakeImage(*canvas, "back", {0, 0}, {1080, 1920});
    back.GetComponent<UiImage>()->SetColor(engine::Color::Red());
    auto& panel = MakeImage(*canvas, "panel", {0, 0}, {400, 400});
    panel.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    panel.AddComponent<engine::RectMask>();
    auto& inner = MakeImage(panel, "inner", {0, 0}, {100, 100});
    inner.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    auto& top = MakeCanvas("Top", 1);
    MakeImage(top, "popup", {0, 0}, {10, 10});
    StepFrames(1);

    const RenderList& list = ui.FrameList();
    std::vector<RenderCommandType> kinds;
    for (const auto& command : list.Commands()) {
        kinds.push_back(command.type);
    }
    using T = RenderCommandType;
    // Fatal on mismatch, because the checks below index into the commands by this order.
    ASSERT_EQ(kinds, (std::vector<T>{T::Quad, T::Quad, T::SetClip, T::Quad, T::SetClip, T::Quad}));
    const auto& commands = list.Commands();
    EXPECT_EQ(list.Vertices()[commands[0].firstVertex].color.r, 255);
    EXPECT_EQ(list.Vertices()[commands[1].firstVertex].color.a, 128);  // 0.5
    EXPECT_EQ(list.Vertices()[commands[3].firstVertex].color.a, 64);   // 0.5 * 0.5
    ASSERT_TRUE(commands[2].clipEnabled);
    // The 400-unit panel around (540, 960) starts 200 to the left and 200 above: 340 and 760.
    EXPECT_EQ(commands[2].clip, (engine::Rect{340, 760, 400, 400}));
    EXPECT_FALSE(commands[4].clipEnabled);
    // The higher sorting order draws last, on top.
    EXPECT_NEAR(BoundsOf(list, commands[5]).width, 10, 1e-3f);

    // A fully transparent group hides everything below it.
    panel.GetComponent<engine::CanvasGroup>()->SetAlpha(0.0f);
    StepFrames(1);
    // The panel and its child are gone, which leaves the back image and the popup.
    EXPECT_EQ(Geometry(ui.FrameList()).size(), 2u);
}

// The font size and the rectangle both follow the canvas scale, while the string must pass through
// with its multi-byte characters intact.
TEST_F(UiTest, TextScalesWithTheCanvasAndKeepsItsUtf8) {
    engine::Screen::SetSize(540, 960);
    auto& label = MakeRect(*canvas, "_txtTitle", {0, 0}, {600, 100});
    auto& text = label.AddComponent<engine::Text>();
    text.SetText("Nhạc nền 音乐");
    text.SetFontSize(48);
    text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    StepFrames(1);
    ASSERT_EQ(ui.FrameList().Texts().size(), 1u);
    const auto& drawn = ui.FrameList().Texts()[0];
    EXPECT_EQ(drawn.text, "Nhạc nền 音乐");
    EXPECT_FLOAT_EQ(drawn.style.fontSize, 24.0f);
    // 600 x 100 units become 300 x 50 pixels around (270, 480), so the corner is at 270 - 150 =
    // 120 and 480 - 25 = 455.
    EXPECT_EQ(drawn.rect, (engine::Rect{120, 455, 300, 50}));
    EXPECT_EQ(drawn.style.horizontal, engine::HorizontalAlign::Center);
}

// Guards the vertical flip between canvas and picture: the canvas counts up from the bottom, the
// picture's rows count down from the top. A missing flip would put the red bar at the bottom.
TEST_F(UiTest, OffscreenFrameShowsTopAnchoredUiAtTheTopOfThePicture) {
    engine::Screen::SetSize(108, 192);  // a tenth of the reference: one pixel per 10 units
    auto& bar = MakeImage(*canvas, "_topBar", {0, 0}, {0, 200});
    Rt(bar).SetAnchors({0, 1}, {1, 1});
    Rt(bar).SetPivot({0.5f, 1});
    bar.GetComponent<UiImage>()->SetColor(engine::Color::Red());
    auto& dimmed = MakeImage(*canvas, "_dimmed", {0, 0}, {200, 200});
    // Anchored and pivoted at the bottom left, the 200-unit square covers columns 0 to 19 and rows
    // 172 to 191. The sample at (5, 187) lies inside it and the one at (30, 187) outside.
    Rt(dimmed).SetAnchors({0, 0}, {0, 0});
    Rt(dimmed).SetPivot({0, 0});
    dimmed.AddComponent<engine::CanvasGroup>().SetAlpha(0.5f);
    StepFrames(1);

    engine::OffscreenRenderer renderer(108, 192);
    renderer.Render(ui.FrameList());
    const engine::Image& frame = renderer.Frame();
    EXPECT_EQ(frame.Get(50, 0), (engine::Rgba8{255, 0, 0, 255}));   // top row
    EXPECT_EQ(frame.Get(50, 19), (engine::Rgba8{255, 0, 0, 255}));  // 200 units = 20 rows
    EXPECT_EQ(frame.Get(50, 21), (engine::Rgba8{0, 0, 0, 255}));
    // Half-transparent white over black in the bottom-left corner.
    const engine::Rgba8 grey = frame.Get(5, 187);
    // Half of 255 is about 128; the margin allows for rounding in the blend.
    EXPECT_NEAR(grey.r, 128, 2);
    EXPECT_EQ(frame.Get(30, 187), (engine::Rgba8{0, 0, 0, 255}));
}

TEST_F(UiTest, RawImageRepeatsItsTextureWhenTheUvRectScrollsPastTheEdge) {
    auto& object = MakeRect(*canvas, "_rawScrollFx", {0, 0}, {400, 100});
    auto& raw = object.AddComponent<engine::RawImage>();
    raw.SetTexture(engine::Texture(engine::Image(8, 8, {10, 20, 30, 255})));
    // The window runs from 0.75 to 1.75 across the texture and crosses its edge at 1. The first
    // 0.25 of the width fills 100 of the 400 units, and the other 300 start over at 0.
    raw.SetUvRect({0.75f, 0.0f, 1.0f, 1.0f});
    StepFrames(1);
    const RenderList& list = ui.FrameList();
    const auto quads = Geometry(list);
    ASSERT_EQ(quads.size(), 2u);
    // The last quarter of the texture over the first quarter of the rect, then the rest.
    EXPECT_NEAR(BoundsOf(list, *quads[0]).width, 100, 1e-3f);
    EXPECT_NEAR(BoundsOf(list, *quads[1]).width, 300, 1e-3f);
    for (const auto* quad : quads) {
        for (std::uint32_t i = 0; i < quad->vertexCount; ++i) {
            const Vector2 uv = list.Vertices()[quad->firstVertex + i].uv;
            // Repeating is done by splitting the quad, so no coordinate may leave the texture,
            // even where the two pieces meet.
            EXPECT_GE(uv.x, 0.0f);
            EXPECT_LE(uv.x, 1.0f);
        }
    }
    EXPECT_NEAR(list.Vertices()[quads[0]->firstVertex].uv.x, 0.75f, 1e-5f);
    EXPECT_NEAR(list.Vertices()[quads[1]->firstVertex].uv.x, 0.0f, 1e-5f);

    // From 0.25 to 0.75 there is no edge to cross, so no split is needed.
    raw.SetUvRect({0.25f, 0.0f, 0.5f, 1.0f});  // inside the texture: one quad
    StepFrames(1);
    EXPECT_EQ(Geometry(ui.FrameList()).size(), 1u);
}

// A graphic of its own kind, as the UI skeleton is: it draws in its place in the hierarchy.
class Marker : public engine::Graphic {
  public:
    // Draws a fixed rectangle in screen pixels, whatever the object's own transform says, so a
    // test can recognise this quad by its bounds.
    void PopulateRenderList(engine::UiDrawContext& context) override {
        context.List().AddQuad(engine::Quad::FromRect({1, 2, 3, 4}), DrawColor(context));
    }
};

TEST_F(UiTest, CustomGraphicsDrawBetweenTheirSiblings) {
    MakeImage(*canvas, "a", {0, 0}, {100, 100});
    MakeRect(*canvas, "skeleton", {0, 0}, {100, 100}).AddComponent<Marker>();
    MakeImage(*canvas, "b", {0, 0}, {50, 50});
    StepFrames(1);
    const auto quads = Geometry(ui.FrameList());
    ASSERT_EQ(quads.size(), 3u);
    // The middle position proves that the custom graphic is neither collected separately nor drawn
    // after the built-in ones.
    EXPECT_EQ(BoundsOf(ui.FrameList(), *quads[1]), (engine::Rect{1, 2, 3, 4}));
}

// Each step breaks one condition and then mends it, so that the next answer depends on a single
// cause.
TEST_F(UiTest, VisibilityNeedsActivityScreenOverlapAndAlpha) {
    auto& panel = MakeRect(*canvas, "panel", {0, 0}, {1080, 1920});
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    auto& icon = MakeImage(panel, "icon", {0, 0}, {100, 100});
    EXPECT_TRUE(engine::IsVisibleOnScreen(icon));

    group.SetAlpha(0.0f);
    EXPECT_FALSE(engine::IsVisibleOnScreen(icon));
    group.SetAlpha(0.3f);
    // The group is visible again at 0.3, so only the graphic's own transparent colour can hide the
    // icon now.
    icon.GetComponent<UiImage>()->SetColor(engine::Color::Clear());
    EXPECT_FALSE(engine::IsVisibleOnScreen(icon));
    icon.GetComponent<UiImage>()->SetColor(engine::Color::White());

    // The canvas ends 960 units above its centre. At 1100 the icon spans 1050 to 1150 and misses
    // the screen; at 990 it spans 940 to 1040 and still overlaps by 20.
    Rt(icon).SetAnchoredPosition({0, 1100});  // above the top edge
    EXPECT_FALSE(engine::IsVisibleOnScreen(icon));
    Rt(icon).SetAnchoredPosition({0, 990});  // half on screen
    EXPECT_TRUE(engine::IsVisibleOnScreen(icon));

    // The icon itself stays active; switching off its parent is enough.
    panel.SetActive(false);
    EXPECT_FALSE(engine::IsVisibleOnScreen(icon));
    // Without a canvas above it, an object has no screen to be on.
    auto& loose = engine::GameObject::Create<engine::RectTransform>("noCanvas");
    EXPECT_FALSE(engine::IsVisibleOnScreen(loose));
}

}  // namespace

// A graphic two classes below Graphic that counts how often the canvas asks it to draw.
class CountingImage : public UiImage {
  public:
    // Counts draw requests and is not reset, so tests compare running totals.
    int populated = 0;
    void PopulateRenderList(engine::UiDrawContext& context) override {
        ++populated;
        // Still draws as an ordinary image, so the shape count and the request count can be
        // checked together.
        UiImage::PopulateRenderList(context);
    }
};

// Stepping frames alone must cost no drawing work. The first read builds the list, a second read
// in the same frame reuses it, and a new frame makes the next read build again.
TEST_F(UiTest, FrameListIsBuiltOnlyForFramesThatAskAndOnceEach) {
    auto& object = MakeRect(*canvas, "counted", {0, 0}, {100, 100});
    auto& counted = object.AddComponent<CountingImage>();
    StepFrames(3);
    EXPECT_EQ(counted.populated, 0);  // a headless frame draws nothing

    EXPECT_EQ(Geometry(ui.FrameList()).size(), 1u);
    EXPECT_EQ(Geometry(ui.FrameList()).size(), 1u);
    EXPECT_EQ(counted.populated, 1);
    StepFrames(1);
    EXPECT_EQ(Geometry(ui.FrameList()).size(), 1u);
    EXPECT_EQ(counted.populated, 2);
}

// Guards against stale knowledge of which objects have groups, masks or graphics: components that
// come or go after the first frame must change the next list.
TEST_F(UiTest, GroupsMasksAndGraphicsCountFromWhenTheyAreAddedUntilTheyAreRemoved) {
    auto& panel = MakeRect(*canvas, "panel", {0, 0}, {400, 400});
    // Larger than the 400-unit panel, so a mask on the panel has something to cut off.
    MakeImage(panel, "inner", {0, 0}, {1000, 1000});
    StepFrames(1);
    ASSERT_EQ(Geometry(ui.FrameList()).size(), 1u);
    EXPECT_FALSE(ui.FrameList().Commands()[0].clipEnabled);

    // Added to an object that had neither: the next frame sees them.
    auto& group = panel.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.5f);
    auto& mask = panel.AddComponent<engine::RectMask>();
    auto& extra = panel.AddComponent<CountingImage>();
    StepFrames(1);
    const RenderList& list = ui.FrameList();
    ASSERT_EQ(Geometry(list).size(), 2u);
    EXPECT_EQ(extra.populated, 1);
    EXPECT_EQ(list.Vertices()[list.Commands()[0].firstVertex].color.a, 128);
    // The panel's new image is command 0 and the clip follows it, although the mask was added
    // first: the order of components on one object does not matter here.
    EXPECT_TRUE(list.Commands()[1].clipEnabled);

    // Removed again: the object draws as before they came.
    engine::GameObject::DestroyImmediate(mask);
    engine::GameObject::DestroyImmediate(group);
    engine::GameObject::DestroyImmediate(extra);
    StepFrames(1);
    ASSERT_EQ(Geometry(ui.FrameList()).size(), 1u);
    EXPECT_FALSE(ui.FrameList().Commands()[0].clipEnabled);
    // Full opacity again, so no trace of the group's half alpha is left.
    EXPECT_EQ(ui.FrameList().Vertices()[0].color.a, 255);
}
