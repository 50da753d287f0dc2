/*
 * Checks how anchors, pivot, size, scale and rotation turn into world and screen rectangles, using
 * canvas units that equal pixels on the 1080 x 1920 screen. A table of single rectangles covers
 * each layout rule alone, and later tests combine them through parents, screen sizes and hit
 * tests. Results are read straight after a setter with no frame stepped in between, so the
 * geometry must be current at once. Expected numbers are worked out by hand from the canvas centre
 * (540, 960).
 */
#include <gtest/gtest.h>

#include "engine/ui/UiImage.h"
#include "tests/engine/ui/UiTestScene.h"

namespace {

using engine::RectTransform;
using engine::Vector2;
using engine::Vector3;
using kivo::test::UiTest;

// Compares x and y only and ignores z. The tolerance absorbs float rounding from scaling and
// rotation, and the label names the failing case.
void ExpectNear(Vector3 actual, Vector2 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, 1e-3f) << what;
    EXPECT_NEAR(actual.y, expected.y, 1e-3f) << what;
}

// One layout with the two opposite corners it must produce. The name serves both as the name of
// the created object and as the failure label.
struct CornerCase {
    const char* name;
    Vector2 anchorMin;
    Vector2 anchorMax;
    Vector2 pivot;
    // Offset of the pivot from the anchor. With both at the top right, (-10, -20) puts the
    // top-right corner at (1070, 1900).
    Vector2 position;
    // Added to the span between the anchors, so it is the plain size only when the anchors
    // coincide. For a full stretch, -100 gives 1080 - 100 = 980 units, from 50 to 1030.
    Vector2 size;
    Vector3 scale;
    // Degrees, counter-clockwise about the pivot.
    float rotationZ;
    // Corners keep their identity when the rectangle turns. After the quarter turn the local
    // corner (-100, -50) lands at (+50, -100) from the centre, so this "left" corner is at x 590,
    // to the right of the other one.
    Vector2 bottomLeft;  // corners[0]
    Vector2 topRight;    // corners[2]
};

// The canvas covers 1080 x 1920 canvas units with its origin at the bottom-left.
const CornerCase CornerCases[] = {
    {"centred",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 200},
     {1, 1, 1},
     0,
     {490, 860},
     {590, 1060}},
    {"bottom-left anchor and pivot",
     {0, 0},
     {0, 0},
     {0, 0},
     {10, 20},
     {100, 50},
     {1, 1, 1},
     0,
     {10, 20},
     {110, 70}},
    {"top-right anchor and pivot",
     {1, 1},
     {1, 1},
     {1, 1},
     {-10, -20},
     {100, 50},
     {1, 1, 1},
     0,
     {970, 1850},
     {1070, 1900}},
    {"stretched with insets",
     {0, 0},
     {1, 1},
     {0.5f, 0.5f},
     {0, 0},
     {-100, -200},
     {1, 1, 1},
     0,
     {50, 100},
     {1030, 1820}},
    {"stretched across the top",
     {0, 1},
     {1, 1},
     {0.5f, 1},
     {0, -30},
     {0, 120},
     {1, 1, 1},
     0,
     {0, 1770},
     {1080, 1890}},
    {"non-uniform scale about the centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {100, 100},
     {2, 0.5f, 1},
     0,
     {440, 935},
     {640, 985}},
    {"scale about a corner pivot",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {0, 0},
     {100, 100},
     {2, 2, 1},
     0,
     {540, 960},
     {740, 1160}},
    {"quarter turn about the centre",
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0.5f, 0.5f},
     {0, 0},
     {200, 100},
     {1, 1, 1},
     90,
     {590, 860},
     {490, 1060}},
};

// Two opposite corners pin down position, size and turn together, which is why the remaining two
// are not compared.
TEST_F(UiTest, WorldCornersFollowAnchorsPivotScaleAndRotation) {
    for (const CornerCase& c : CornerCases) {
        auto& object = canvas->CreateChild<RectTransform>(c.name);
        RectTransform& rect = Rt(object);
        rect.SetAnchors(c.anchorMin, c.anchorMax);
        rect.SetPivot(c.pivot);
        rect.SetAnchoredPosition(c.position);
        rect.SetSizeDelta(c.size);
        rect.SetLocalScale(c.scale);
        rect.SetLocalEulerAngles({0, 0, c.rotationZ});
        const auto corners = rect.GetWorldCorners();
        ExpectNear(corners[0], c.bottomLeft, c.name);
        ExpectNear(corners[2], c.topRight, c.name);
    }
}

// Walks one parent, child and grandchild through a move, a resize and a change of parent. The
// parent starts at (100, 100) with 200 units doubled by its scale, so the stretched child ends at
// 100 + 400 = 500.
TEST_F(UiTest, ChildRectsLiveInsideTheirScaledParent) {
    auto& parent = MakeRect(*canvas, "parent", {0, 0}, {200, 200});
    Rt(parent).SetAnchors({0, 0}, {0, 0});
    Rt(parent).SetPivot({0, 0});
    Rt(parent).SetAnchoredPosition({100, 100});
    Rt(parent).SetLocalScale({2, 2, 1});
    auto& child = parent.CreateChild<RectTransform>("child");
    Rt(child).SetAnchors({0, 0}, {1, 1});
    Rt(child).SetSizeDelta({0, 0});
    auto& corner = MakeRect(child, "corner", {0, 0}, {10, 10});
    // Re-anchored from the middle to the top-right corner of the child, which lies at 500. Ten
    // units doubled are 20, so the square runs from 490 to 510.
    Rt(corner).SetAnchors({1, 1}, {1, 1});

    const auto childCorners = Rt(child).GetWorldCorners();
    ExpectNear(childCorners[0], {100, 100}, "child bottom-left");
    ExpectNear(childCorners[2], {500, 500}, "child top-right");
    // A 10-unit square centred on the parent's top-right corner, doubled by the parent.
    const engine::Rect world = Rt(corner).WorldRect();
    EXPECT_NEAR(world.x, 490, 1e-3f);
    EXPECT_NEAR(world.width, 20, 1e-3f);
    // Moving the parent's anchored position keeps the child inside it.
    Rt(parent).SetAnchoredPosition({0, 0});
    ExpectNear(Rt(child).GetWorldCorners()[0], {0, 0}, "after the move");
    // Growing the parent grows the stretched child with it.
    Rt(parent).SetSizeDelta({300, 300});
    // 300 units doubled by the parent's scale.
    ExpectNear(Rt(child).GetWorldCorners()[2], {600, 600}, "after the resize");
    // Moved under the canvas with its local values kept, it stretches over the whole canvas.
    Rt(child).SetParent(&canvas->GetTransform(), false);
    ExpectNear(Rt(child).GetWorldCorners()[2], {1080, 1920}, "after the re-parent");
    // Out of the scaled parent, the square is 10 units again and centred on (1080, 1920), so its
    // lower corner lies 5 units inside.
    ExpectNear(Rt(corner).GetWorldCorners()[0], {1075, 1915}, "grandchild after the re-parent");
}

// The two positions describe the same place, so writing one must update the other. The box's lower
// corner goes from (490, 910) to (520, 900).
TEST_F(UiTest, SettingLocalPositionMovesTheAnchoredPosition) {
    auto& object = MakeRect(*canvas, "box", {0, 0}, {100, 100});
    RectTransform& rect = Rt(object);
    rect.SetLocalPosition({rect.LocalPosition().x + 30, rect.LocalPosition().y - 10, 0});
    EXPECT_EQ(rect.AnchoredPosition(), (Vector2{30, -10}));
    ExpectNear(rect.GetWorldCorners()[0], {520, 900}, "moved");
}

// A screen size with the canvas it must give. The scale is the width over 1080 and the canvas
// height is the screen height over that scale: 1600 / (2/3) = 2400.
struct ScreenCase {
    int width;
    int height;
    float scale;
    float canvasHeight;
};

// Only the width decides the scale. A landscape screen of 1920 x 1080 therefore gets a factor of
// 16/9 and a canvas just 607.5 units tall. One canvas goes through all sizes, so it has to follow
// each change.
TEST_F(UiTest, CanvasMatchesTheScreenWidth) {
    const ScreenCase cases[] = {
        {1080, 1920, 1.0f, 1920},       {540, 960, 0.5f, 1920},
        {720, 1600, 2.0f / 3.0f, 2400}, {1440, 2560, 4.0f / 3.0f, 1920},
        {1080, 2340, 1.0f, 2340},       {1920, 1080, 16.0f / 9.0f, 607.5f},
    };
    auto& top = MakeRect(*canvas, "topBar", {0, 0}, {1080, 100});
    Rt(top).SetAnchors({0.5f, 1}, {0.5f, 1});
    Rt(top).SetPivot({0.5f, 1});
    const auto& c = *canvas->GetComponent<engine::Canvas>();
    for (const ScreenCase& s : cases) {
        engine::Screen::SetSize(s.width, s.height);
        SCOPED_TRACE(std::to_string(s.width) + "x" + std::to_string(s.height));
        EXPECT_NEAR(c.ScaleFactor(), s.scale, 1e-4f);
        EXPECT_NEAR(c.CanvasSize().x, 1080, 1e-2f);
        EXPECT_NEAR(c.CanvasSize().y, s.canvasHeight, 1e-2f);
        // A bar anchored to the top stays at the top of every screen.
        EXPECT_NEAR(Rt(top).ScreenRect().YMax(), static_cast<float>(s.height), 1e-2f);
        EXPECT_NEAR(Rt(top).ScreenRect().width, static_cast<float>(s.width), 1e-2f);
    }
}

// The turned bar reaches 200 units up and down but only 20 to each side. The first point, 190
// above the centre, would miss the unturned bar; the second, 160 to the right, would hit it.
TEST_F(UiTest, RotatedRectHitsByItsTurnedShape) {
    auto& object = MakeRect(*canvas, "bar", {0, 0}, {400, 40});
    Rt(object).SetLocalEulerAngles({0, 0, 90});
    // Turned upright: tall and thin around the centre (540, 960).
    EXPECT_TRUE(Rt(object).ContainsScreenPoint({540, 1150}));
    EXPECT_FALSE(Rt(object).ContainsScreenPoint({700, 960}));
}

// A zero on a single axis is enough to leave the transform without an inverse, so no screen point
// can be mapped back into the rectangle. The answer must then be a miss for every point, including
// the element's own centre at (840, 260).
TEST_F(UiTest, AnElementScaledToNothingCoversNoPoint) {
    auto& object = MakeRect(*canvas, "popsIn", {300, -700}, {600, 160});
    for (const engine::Vector3 scale :
         {engine::Vector3::Zero(), engine::Vector3{1, 0, 1}, engine::Vector3{1, 1, 0}}) {
        Rt(object).SetLocalScale(scale);
        for (const engine::Vector2 point :
             {engine::Vector2{540, 960}, engine::Vector2{840, 260}, engine::Vector2{10, 1900}}) {
            EXPECT_FALSE(Rt(object).ContainsScreenPoint(point)) << point.x << "," << point.y;
        }
    }
    // Back at full size the centre is hit again, which shows that the misses came from the scale
    // and not from the position.
    Rt(object).SetLocalScale(engine::Vector3::One());
    EXPECT_TRUE(Rt(object).ContainsScreenPoint({840, 260}));
}

TEST_F(UiTest, NativeSizeTakesTheSpritePixelsAndKeepsThePlace) {
    auto& object = MakeImage(*canvas, "icon", {0, 0}, {10, 10});
    // Stretched over the canvas, the icon measures 1090 x 1930 units at first. The native size
    // must come out as 64 x 32 whatever the anchors were, with the centre unmoved.
    Rt(object).SetAnchors({0, 0}, {1, 1});
    auto& image = *object.GetComponent<engine::UiImage>();
    engine::Texture texture(engine::Image(64, 32));
    image.SetSprite(engine::Sprite(texture));
    image.SetNativeSize();
    const engine::Rect world = Rt(object).WorldRect();
    EXPECT_NEAR(world.width, 64, 1e-3f);
    EXPECT_NEAR(world.height, 32, 1e-3f);
    EXPECT_NEAR(world.Center().x, 540, 1e-3f);
    EXPECT_NEAR(world.Center().y, 960, 1e-3f);
}

}  // namespace
