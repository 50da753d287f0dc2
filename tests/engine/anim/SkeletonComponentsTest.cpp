/*
 * Checks the components that put skeletons and meshes on screen, mostly by drawing and reading
 * back single pixels. A test builds a scene of GameObjects, lets WorldRenderer or UiSystem fill a
 * RenderList, and Pixel renders that list offscreen. The camera tests skip drawing and compare the
 * orthographic size or mapped points instead. Screen size is global state, so the tests that
 * change it put 1080 x 1920 back at their end.
 */
#include <gtest/gtest.h>

#include <memory>

#include "engine/anim/CameraProjection.h"
#include "engine/anim/CameraViewportFitter.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonDataBuilder.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/anim/TestSkeletons.h"
#include "tests/support/TestEngine.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Material;
using engine::Rgba8;
using kivo::test::EngineTest;

// Renders into a new target on each call, so nothing drawn by an earlier call shows through. Pixel
// rows count downwards from the top.
Rgba8 Pixel(const engine::RenderList& list, int width, int height, int x, int y) {
    engine::OffscreenRenderer renderer(width, height);
    renderer.Render(list);
    return renderer.Frame().At(x, y);
}

class WorldSkeletonTest : public EngineTest {
  protected:
    // At 10 px per unit, the character's x of 1 puts its centre 10 px right of the middle, at
    // pixel (60, 50). Skin "0" gives it the grey body.
    WorldSkeletonTest() {
        camera = &GameObject::Create("Camera").AddComponent<engine::Camera>();
        camera->SetOrthographicSize(5.0f);  // 100 px high: 10 px per unit
        GameObject& character = GameObject::Create("Character");
        character.GetTransform().SetPosition({1.0f, 0.0f, 0.0f});
        skeleton = &character.AddComponent<engine::SkeletonAnimation>();
        skeleton->Initialize(kivo::test::MakeTestSkeleton(), "0");
    }

    // The body is a 2 x 2 square at the character's origin: pixels 50..70 across, 40..60 down.
    Rgba8 BodyPixel() {
        // The list is built anew on each call, so a changed material or enabled flag shows in the
        // next reading.
        engine::RenderList list;
        engine::WorldRenderer::DrawAll(list, *camera, 100, 100);
        return Pixel(list, 100, 100, 60, 55);
    }

    engine::Camera* camera = nullptr;
    engine::SkeletonAnimation* skeleton = nullptr;
};

TEST_F(WorldSkeletonTest, AdvancesOnGameTimeAndStopsWhenGameTimeStops) {
    // "wave" turns the arm 60 degrees in its first 0.5 s, so 0.25 s gives 30. At 120 degrees a
    // second, the tolerance of 2 allows for 1/60 s.
    skeleton->GetAnimationState()->SetAnimation(0, "wave", false);
    StepSeconds(0.25);
    float arm = skeleton->GetSkeleton()->FindBone("arm")->rotation;
    EXPECT_NEAR(arm, 30.0f, 2.0f);

    engine::Time::SetTimeScale(0.0f);
    StepSeconds(0.25);
    // If the time scale were ignored, the second 0.25 s would carry the arm on to about 60
    // degrees.
    EXPECT_NEAR(skeleton->GetSkeleton()->FindBone("arm")->rotation, arm, 1.0f);
}

TEST_F(WorldSkeletonTest, DrawsThroughTheCameraTintedByItsMaterial) {
    EXPECT_EQ(BodyPixel(), (Rgba8{128, 128, 128, 255}));
    // Outside the body: background.
    engine::RenderList list;
    engine::WorldRenderer::DrawAll(list, *camera, 100, 100);
    // Column 45 is 5 px left of the body's edge at 50.
    EXPECT_EQ(Pixel(list, 100, 100, 45, 55), (Rgba8{0, 0, 0, 255}));

    auto red = std::make_shared<Material>("red");
    red->SetColor(Color::Red());
    skeleton->SetSharedMaterial(red);
    // The material's colour multiplies the attachment's: grey (128, 128, 128) times red (1, 0, 0)
    // leaves (128, 0, 0).
    EXPECT_EQ(BodyPixel(), (Rgba8{128, 0, 0, 255}));

    skeleton->SetEnabled(false);
    EXPECT_EQ(BodyPixel(), (Rgba8{0, 0, 0, 255}));
}

TEST_F(WorldSkeletonTest, DrawWorldUsesTheMainCameraAndTheScreenSize) {
    // DrawWorld takes neither camera nor size, so the screen must match the 100 x 100 target for
    // the body to land on the same pixels.
    engine::Screen::SetSize(100, 100);
    engine::RenderList list;
    engine::WorldRenderer::DrawWorld(list);
    EXPECT_EQ(Pixel(list, 100, 100, 60, 55), (Rgba8{128, 128, 128, 255}));

    camera->GetGameObject().SetActive(false);
    engine::RenderList none;
    engine::WorldRenderer::DrawWorld(none);
    EXPECT_TRUE(none.Commands().empty()) << "no main camera, no world";
    // The checks above are non-fatal, so this line is reached and the size restored even when one
    // of them fails.
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(EngineTest, RendererMaterialIsCopiedOnFirstUseSoTintingOneLeavesTheOther) {
    auto shared = std::make_shared<Material>("shared");
    auto& first = GameObject::Create("a").AddComponent<engine::MeshRenderer>();
    auto& second = GameObject::Create("b").AddComponent<engine::MeshRenderer>();
    first.SetSharedMaterial(shared);
    second.SetSharedMaterial(shared);

    // GetMaterial swaps the renderer's shared material for a private copy and returns that. The
    // second call must return the same copy, or the colour set here would be lost.
    first.GetMaterial().SetColor(Color::Gray());
    EXPECT_EQ(first.GetMaterial().GetColor(), Color::Gray()) << "the copy is made only once";
    EXPECT_EQ(shared->GetColor(), Color::White());
    EXPECT_EQ(second.GetSharedMaterial(), shared);
    EXPECT_NE(first.GetSharedMaterial(), shared);

    // Materials of a multi-material renderer are copied the same way.
    second.SetSharedMaterials({shared, shared});
    for (Material* material : second.GetMaterials()) {
        material->SetColor(Color::Red());
    }
    EXPECT_EQ(shared->GetColor(), Color::White());
}

TEST_F(EngineTest, WorldRenderersDrawInSortingOrder) {
    auto& camera = GameObject::Create("Camera").AddComponent<engine::Camera>();
    auto square = engine::SkeletonDataBuilder::Rectangle("q", {4.0f, 4.0f}, Color::White());
    auto& top = GameObject::Create("top").AddComponent<engine::MeshRenderer>();
    top.SetMesh(square);
    top.GetMaterial().SetColor(Color::Red());
    // "top" is created first and "bottom" keeps the default order. Drawing in creation order would
    // therefore leave blue over red at the shared centre.
    top.SetSortingOrder(2);
    auto& bottom = GameObject::Create("bottom").AddComponent<engine::MeshRenderer>();
    bottom.SetMesh(square);
    bottom.GetMaterial().SetColor(Color::Blue());

    engine::RenderList list;
    engine::WorldRenderer::DrawAll(list, camera, 100, 100);
    EXPECT_EQ(Pixel(list, 100, 100, 50, 50), (Rgba8{255, 0, 0, 255}));
}

TEST_F(EngineTest, SkeletonGraphicDrawsInItsCanvasAtItsRect) {
    engine::UiSystem ui(Engine());
    engine::Screen::SetSize(108, 192);  // a tenth of the reference canvas
    GameObject& canvas = GameObject::Create<engine::RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    GameObject& character = canvas.CreateChild<engine::RectTransform>("Character");
    auto& rect = dynamic_cast<engine::RectTransform&>(character.GetTransform());
    rect.SetAnchoredPosition({200.0f, 0.0f});
    rect.SetLocalScale({100.0f, 100.0f, 1.0f});  // the 2-unit body becomes 200 canvas units
    auto& graphic = character.AddComponent<engine::SkeletonGraphic>();
    graphic.Initialize(kivo::test::MakeTestSkeleton(), "0_white");

    engine::RenderList list;
    engine::UiSystem::BuildRenderList(list);
    // Canvas centre (540, 960) + 200 right = pixel (74, 96); the body spans 20 pixels.
    EXPECT_EQ(Pixel(list, 108, 192, 74, 98), (Rgba8{255, 255, 255, 255}));
    // Column 54 is the canvas centre, 10 px left of the body's edge at 64. It would be white if
    // the anchored position were ignored.
    EXPECT_EQ(Pixel(list, 108, 192, 54, 98), (Rgba8{0, 0, 0, 255}));
    engine::Screen::SetSize(1080, 1920);
}

TEST_F(EngineTest, ViewportFitterSetsTheOrthographicSizeAlongItsDimension) {
    GameObject& object = GameObject::Create("Camera");
    auto& camera = object.AddComponent<engine::Camera>();
    auto& fitter = object.AddComponent<engine::CameraViewportFitter>();
    struct Case {
        engine::FitDimension dimension;
        float size;
        float aspect;
        float orthographicSize;
    };
    // The orthographic size is half the visible height. Fitting the height gives 16 / 2 = 8 at
    // either aspect; fitting the width divides by the aspect first, so 9 / 0.5625 / 2 = 8 and 9 /
    // 0.45 / 2 = 10.
    const Case cases[] = {
        {engine::FitDimension::Height, 16.0f, 0.5625f, 8.0f},
        {engine::FitDimension::Height, 16.0f, 0.45f, 8.0f},
        {engine::FitDimension::Width, 9.0f, 0.5625f, 8.0f},
        {engine::FitDimension::Width, 9.0f, 0.45f, 10.0f},
    };
    for (const Case& c : cases) {
        fitter.SetDimension(c.dimension);
        fitter.SetSize(c.size);
        fitter.Recompute(c.aspect);
        EXPECT_NEAR(camera.OrthographicSize(), c.orthographicSize, 1e-4f) << c.aspect;
    }
    // Width fitting would divide by this zero. The expected 10 is left over from the last case in
    // the table, so changing that case changes this check.
    fitter.Recompute(0.0f);
    EXPECT_NEAR(camera.OrthographicSize(), 10.0f, 1e-4f) << "a bad aspect changes nothing";
}

TEST_F(EngineTest, ScreenAndWorldMapBothWaysThroughTheCamera) {
    auto& camera = GameObject::Create("Camera").AddComponent<engine::Camera>();
    camera.GetTransform().SetPosition({2.0f, 1.0f, -10.0f});
    camera.SetOrthographicSize(5.0f);
    // A height of 100 px over 2 x 5 units gives 10 px per unit, and the camera's own position maps
    // to the screen centre (100, 50).
    engine::Matrix4x4 toScreen = engine::CameraProjection::WorldToScreen(camera, 200, 100);
    engine::Vector2 centre = toScreen.MultiplyPoint({2.0f, 1.0f, 0.0f}).XY();
    EXPECT_NEAR(centre.x, 100.0f, 1e-3f);
    EXPECT_NEAR(centre.y, 50.0f, 1e-3f);
    engine::Vector2 up = toScreen.MultiplyPoint({2.0f, 2.0f, 0.0f}).XY();
    EXPECT_NEAR(up.y, 40.0f, 1e-3f) << "world up is screen up";
    // The way back: (110, 40) is 10 px right of and 10 px above the centre, hence one unit each
    // way from (2, 1), which is (3, 2).
    engine::Vector2 back = engine::CameraProjection::ScreenToWorld(camera, 200, 100, {110, 40});
    EXPECT_NEAR(back.x, 3.0f, 1e-3f);
    EXPECT_NEAR(back.y, 2.0f, 1e-3f);
}

}  // namespace
