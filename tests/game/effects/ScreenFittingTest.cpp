/*
 * Checks how the layout adapts to the screen's shape: camera size, top bar, DJ area, ad
 * placeholders, native view, tablet detection and a background sprite scaled to the camera view.
 * The Screen size is set before the objects are created, because the camera is sized at creation
 * and the other parts adapt in their first frame. A later change of size leaves the bar and the
 * ads as they were, while the camera can be resized on request through ChangeSize. Screen is
 * static state shared between tests, so the fixture restores it.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/anim/CameraViewportFitter.h"
#include "engine/anim/MeshRenderer.h"
#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "game/screens/ActiveNativeAdsFollowRatio.h"
#include "game/screens/AnchorTopButton.h"
#include "game/screens/CameraScaler.h"
#include "game/screens/ScalePosAreaCotainBtnModeDj.h"
#include "game/screens/ScaleToFitScreen.h"
#include "game/screens/SetPositionAdvertyAd.h"
#include "tests/support/TestEngine.h"

namespace kivo::test::effects {

using engine::GameObject;
using engine::RectTransform;
using engine::Screen;
using namespace Kivo::Runtime;

class ScreenFittingTest : public EngineTest {
  protected:
    // Puts back the 1080 x 1920 size and a dpi of 0, which stands for unknown, so that tests
    // running later do not inherit the last case's screen.
    ~ScreenFittingTest() override {
        Screen::SetSize(1080, 1920);
        Screen::SetDpi(0.0f);
    }

    // Valid only for objects created with a RectTransform, which the camera object from MakeCamera
    // is not.
    static RectTransform& Rect(GameObject& object) {
        return static_cast<RectTransform&>(object.GetTransform());
    }

    // A camera with a height-holding fitter and a scaler for 10 units of height at 9:16,
    // activated once its fields are set, as a layout does.
    static CameraScaler& MakeCamera() {
        auto& object = GameObject::Create("Main Camera");
        object.SetActive(false);
        object.AddComponent<engine::Camera>();
        object.AddComponent<engine::CameraViewportFitter>();
        auto& scaler = object.AddComponent<CameraScaler>();
        scaler.startSize = 10.0f;
        // Activation sizes the camera with startSize already set, so callers can read the size as
        // soon as this returns, before a frame is stepped.
        object.SetActive(true);
        return scaler;
    }
};

TEST_F(ScreenFittingTest, LayoutAdaptsToTheAspectOnceAtStartUp) {
    struct Case {
        const char* name;
        int width;
        int height;
        float topBarY;
        float djY;
        float djHeight;
        bool tallAds;
        bool nativeViewStays;
        const char* loggedRatio;
    };
    // The bar's y is linear in width / height and zero at 9:16 (0.5625). 9:18 is 0.0625 below that
    // and gives -39.667; 9:20 is 0.1125 below and gives -71.4; 3:4 is 0.1875 above and gives 119,
    // each with a factor of about 634.67. The logged ratio is height / width, so 2400 / 1080
    // prints 2.22222. The DJ area's y is half its height. The native view already stays at a ratio
    // of 2, while the tall ads are still off there and on at 2.22222.
    const std::vector<Case> cases{
        {"9:16", 1080, 1920, 0.0f, 225, 450, false, false, "1.77778"},
        {"9:18", 1080, 2160, -39.667f, 300, 600, false, true, "2"},
        {"9:20", 1080, 2400, -71.4f, 300, 600, true, true, "2.22222"},
        // Wider than 9:16: the bar moves up, and the ratio is clamped to 16:9.
        {"3:4", 1536, 2048, 119.0f, 225, 450, false, false, "1.77778"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Screen::SetSize(c.width, c.height);
        const float aspect = static_cast<float>(c.width) / static_cast<float>(c.height);
        engine::LogCapture log;

        auto& scaler = MakeCamera();
        auto& root = GameObject::Create<RectTransform>("Canvas");
        auto& topBar = root.CreateChild<RectTransform>("top");
        // The x of 12, like the DJ area's x of 40 and width of 900 below, is there to be found
        // unchanged: these components may alter only y and height.
        Rect(topBar).SetAnchoredPosition({12, 0});
        topBar.AddComponent<AnchorTopButton>();
        auto& djArea = root.CreateChild<RectTransform>("djArea");
        Rect(djArea).SetAnchoredPosition({40, 0});
        Rect(djArea).SetSizeDelta({900, 100});
        // The field is assigned after AddComponent, which is early enough because the area is
        // adjusted in the first frame, not at creation.
        djArea.AddComponent<ScalePosAreaCotainBtnModeDj>().rectTransform = &Rect(djArea);
        auto& normalAd = root.CreateChild<RectTransform>("ad_9_16");
        auto& tallAd = root.CreateChild<RectTransform>("ad_9_21");
        auto& ads = root.AddComponent<SetPositionAdvertyAd>();
        ads._9_16_Objs = {&normalAd};
        ads._9_21_Objs = {&tallAd};
        auto& nativeView = root.CreateChild<RectTransform>("nativeView");
        nativeView.AddComponent<ActiveNativeAdsFollowRatio>();

        // The camera is sized at creation: 5.625 units across on every screen.
        auto& camera = *scaler.GetComponent<engine::Camera>();
        // OrthographicSize is half the view height, so doubling it and multiplying by the aspect
        // gives the width. 10 units at 9:16 are 10 x 0.5625 = 5.625 across; at 9:20 the half
        // height has to grow to 6.25 to keep that.
        EXPECT_NEAR(2.0f * camera.OrthographicSize() * aspect, 5.625f, 1e-4f);

        StepFrames(1);  // start-up steps, then the end-of-frame ones
        EXPECT_NEAR(Rect(topBar).AnchoredPosition().y, c.topBarY, 0.01f);
        EXPECT_FLOAT_EQ(Rect(topBar).AnchoredPosition().x, 12.0f);
        EXPECT_FLOAT_EQ(Rect(djArea).AnchoredPosition().y, c.djY);
        EXPECT_FLOAT_EQ(Rect(djArea).GetRect().height, c.djHeight);
        EXPECT_FLOAT_EQ(Rect(djArea).AnchoredPosition().x, 40.0f);
        EXPECT_FLOAT_EQ(Rect(djArea).GetRect().width, 900.0f);
        EXPECT_EQ(normalAd.ActiveSelf(), !c.tallAds);
        EXPECT_EQ(tallAd.ActiveSelf(), c.tallAds);
        EXPECT_EQ(nativeView.ActiveSelf(), c.nativeViewStays);
        // Once per placeholder.
        EXPECT_EQ(log.Count(engine::LogLevel::Log, c.loggedRatio), 2u);

        // Nothing reacts to a later change of size.
        Screen::SetSize(1080, 2520);
        StepFrames(2);
        EXPECT_NEAR(Rect(topBar).AnchoredPosition().y, c.topBarY, 0.01f);
        EXPECT_EQ(tallAd.ActiveSelf(), c.tallAds);

        // Both trees are destroyed at once, so components of this case cannot react to the next
        // one's screen or write to its log.
        engine::Object::DestroyImmediate(scaler.GetGameObject());
        engine::Object::DestroyImmediate(root);
    }
}

TEST_F(ScreenFittingTest, CameraScalerResizesOnRequestAndKnowsTablets) {
    Screen::SetSize(1080, 2400);
    auto& scaler = MakeCamera();
    auto& camera = *scaler.GetComponent<engine::Camera>();
    scaler.ChangeSize(20.0f);
    // 20 x 0.5625 = 11.25 units across; at the 9:20 aspect of 0.45 that means an orthographic size
    // of 12.5.
    EXPECT_NEAR(2.0f * camera.OrthographicSize() * 0.45f, 11.25f, 1e-4f);

    // A tablet needs a portrait screen, a wide enough shape, a known dpi and a large diagonal.
    // 1536 x 2048 has a diagonal of 2560 pixels: 10 inches at 256 dpi, but only 6 at 427. The 9:18
    // row is about 15 inches and still fails on its shape.
    struct Case {
        const char* name;
        int width;
        int height;
        float dpi;
        bool tablet;
    };
    // A 2048 x 1536 panel at 256 dpi has a 10-inch diagonal.
    for (const Case& c : {Case{"3:4 10-inch", 1536, 2048, 256.0f, true},
                          Case{"4:3 landscape 10-inch", 2048, 1536, 256.0f, false},
                          Case{"3:4 6-inch", 1536, 2048, 427.0f, false},
                          Case{"9:16 5-inch phone", 1080, 1920, 440.0f, false},
                          Case{"9:18 at tablet size", 1080, 2160, 160.0f, false},
                          Case{"3:4 dpi unknown", 1536, 2048, 0.0f, false}}) {
        SCOPED_TRACE(c.name);
        // The same scaler serves each row, so IsTablet has to read the Screen when it is called
        // and not keep an answer from creation.
        Screen::SetSize(c.width, c.height);
        Screen::SetDpi(c.dpi);
        EXPECT_EQ(scaler.IsTablet(), c.tablet);
    }
}

TEST_F(ScreenFittingTest, BackgroundSpriteCoversTheCameraView) {
    Screen::SetSize(1080, 2160);
    auto& camera = GameObject::Create("cam").AddComponent<engine::Camera>();
    camera.SetOrthographicSize(5.0f);
    auto& background = GameObject::Create("background");
    engine::Attachment sprite;
    sprite.shape = engine::AttachmentShape::Sprite;
    sprite.size = {2.0f, 4.0f};
    background.AddComponent<engine::MeshRenderer>().SetMesh(sprite);
    background.AddComponent<ScaleToFitScreen>();

    // Width needs 5 / 2 = 2.5 and height 10 / 4 = 2.5, so one factor fits both axes; z stays at 1.
    StepFrames(1);
    // The view is 10 high and 5 wide.
    EXPECT_EQ(background.GetTransform().LocalScale(), engine::Vector3(2.5f, 2.5f, 1.0f));

    engine::LogCapture log;
    // Without a MeshRenderer there is no sprite size to scale from. The error is checked only
    // after a frame has been stepped.
    GameObject::Create("bare").AddComponent<ScaleToFitScreen>();
    StepFrames(1);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "bare"));
}

}  // namespace kivo::test::effects
