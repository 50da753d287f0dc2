/*
 * Checks how a Billboard turns its object when frames are stepped. Each test builds its objects
 * first, steps one or two frames so the component can update, then reads the rotation back from
 * the transform. The camera is not handed to the billboard: having one in the scene is enough for
 * it to be followed.
 */
#include <gtest/gtest.h>

#include "engine/core/Camera.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "game/runtime/Billboard.h"
#include "tests/support/TestEngine.h"

namespace Kivo::Runtime {
namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using kivo::test::EngineTest;

class BillboardTest : public EngineTest {
  protected:
    engine::Camera& MakeCamera(Vector3 position, Vector3 euler) {
        GameObject& object = GameObject::Create("Main Camera");
        object.GetTransform().SetPosition(position);
        object.GetTransform().SetEulerAngles(euler);
        return object.AddComponent<engine::Camera>();
    }
};

TEST_F(BillboardTest, LookAtCameraFacesTheCameraPosition) {
    MakeCamera({3, 4, -10}, {});
    GameObject& object = GameObject::Create("sign");
    object.AddComponent<Billboard>();
    StepFrames(1);
    Vector3 toCamera = (Vector3{3, 4, -10} - object.GetTransform().Position()).Normalized();
    // For two unit vectors, a dot product above 0.9999 allows an error of about 0.8 degrees.
    EXPECT_GT(Vector3::Dot(object.GetTransform().Forward(), toCamera), 0.9999f);
}

TEST_F(BillboardTest, LockedYawKeepsTheAuthoredAngleWhileOtherAxesFollow) {
    MakeCamera({0, 5, -10}, {});
    GameObject& object = GameObject::Create("sign");
    object.GetTransform().SetEulerAngles({0, 30, 0});
    Billboard& billboard = object.AddComponent<Billboard>();
    billboard.lockY = true;
    // The second frame would show a locked yaw that crept a little further with each update.
    StepFrames(2);

    Vector3 angles = object.GetTransform().EulerAngles();
    EXPECT_NEAR(angles.y, 30.0f, 1e-2f);
    // Unlocked pitch follows the camera above: looking up by atan(5/10).
    float pitch = Quaternion::LookRotation(Vector3{0, 5, -10}).EulerAngles().x;
    EXPECT_NEAR(angles.x, pitch, 1e-2f);
    EXPECT_FLOAT_EQ(billboard.originalRotation.y, object.GetTransform().EulerAngles().y);
}

TEST_F(BillboardTest, CameraForwardCopiesTheCameraDirection) {
    // The tilt keeps the camera's forward off the line between camera and sign, so facing the
    // camera's position could not pass for copying its direction.
    engine::Camera& camera = MakeCamera({0, 0, -10}, {20, -15, 0});
    GameObject& object = GameObject::Create("sign");
    object.AddComponent<Billboard>().billboardType = BillboardType::CameraForward;
    StepFrames(1);
    EXPECT_GT(Vector3::Dot(object.GetTransform().Forward(), camera.Forward()), 0.9999f);
}

TEST_F(BillboardTest, WithoutACameraNothingMoves) {
    GameObject& object = GameObject::Create("sign");
    object.GetTransform().SetEulerAngles({0, 0, 45});
    object.AddComponent<Billboard>();
    StepFrames(1);
    EXPECT_NEAR(object.GetTransform().EulerAngles().z, 45.0f, 1e-3f);
}

}  // namespace
}  // namespace Kivo::Runtime
