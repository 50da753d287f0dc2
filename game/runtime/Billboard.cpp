/*
 * Aims its object in LateUpdate, then puts locked axes back to the angle stored in Awake. The full
 * rotation is applied first and read back as Euler angles, so a lock can replace one angle and
 * keep the others.
 */
#include "game/runtime/Billboard.h"

#include "engine/core/Camera.h"
#include "engine/core/Transform.h"

namespace Kivo::Runtime {

void Billboard::Awake() {
    originalRotation = GetTransform().EulerAngles();
}

void Billboard::LateUpdate() {
    engine::Camera* camera = engine::Camera::Main();
    // Without a main camera the object keeps its current rotation.
    if (!camera) {
        return;
    }
    engine::Transform& transform = GetTransform();
    if (billboardType == BillboardType::CameraForward) {
        transform.SetForward(camera->Forward());
    } else {
        transform.LookAt(camera->Position(), engine::Vector3::Up());
    }
    engine::Vector3 angles = transform.EulerAngles();
    if (lockX) {
        angles.x = originalRotation.x;
    }
    if (lockY) {
        angles.y = originalRotation.y;
    }
    if (lockZ) {
        angles.z = originalRotation.z;
    }
    transform.SetRotation(engine::Quaternion::Euler(angles));
}

}  // namespace Kivo::Runtime
