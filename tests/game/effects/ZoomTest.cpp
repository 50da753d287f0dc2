/*
 * Checks a camera zoom pulse: the orthographic size goes from 8 down to 5, the caller's action
 * runs at that point, and the size then settles at 10, not at its starting value.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "game/screens/CameraZoomEffect.h"
#include "tests/support/TestEngine.h"

namespace kivo::test::effects {

using Kivo::Runtime::CameraZoomEffect;

TEST_F(EngineTest, ZoomPulseRunsTheActionBetweenZoomingInAndOut) {
    auto& object = engine::GameObject::Create("cam");
    auto& camera = object.AddComponent<engine::Camera>();
    camera.SetOrthographicSize(8.0f);
    object.AddComponent<CameraZoomEffect>();
    auto& zoom = CameraZoomEffect::Instance();
    // Instance has to find the component already on the camera object and not create a second one.
    ASSERT_EQ(&zoom.GetGameObject(), &object);

    float sizeWhenCalled = 0.0f;
    zoom.TriggerZoomEffect([&] { sizeWhenCalled = camera.OrthographicSize(); });
    StepSeconds(0.25);
    EXPECT_LT(camera.OrthographicSize(), 8.0f);
    EXPECT_GT(camera.OrthographicSize(), 5.0f);
    StepSeconds(0.27);
    EXPECT_FLOAT_EQ(sizeWhenCalled, 5.0f);
    StepSeconds(0.5);
    EXPECT_FLOAT_EQ(camera.OrthographicSize(), 10.0f);
}

TEST_F(EngineTest, ZoomWithoutACameraStillRunsTheAction) {
    engine::LogCapture log;
    auto& zoom = CameraZoomEffect::Instance();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "no camera found"));
    bool called = false;
    zoom.TriggerZoomEffect([&] { called = true; });
    // The action runs inside the call, with no frame stepped, so callers can continue without a
    // camera.
    EXPECT_TRUE(called);
}

}  // namespace kivo::test::effects
