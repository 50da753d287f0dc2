/*
 * Picks the camera to view through, skipping disabled or inactive ones, and reads its position and
 * direction from its object's transform.
 */
#include "engine/core/Camera.h"

#include "engine/core/FindObjects.h"
#include "engine/core/Transform.h"

namespace engine {

Camera* Camera::Main() {
    for (Camera* camera : FindObjectsOfType<Camera>()) {
        if (camera->IsActiveAndEnabled()) {
            return camera;
        }
    }
    return nullptr;
}

Vector3 Camera::Position() const {
    return GetTransform().Position();
}

Vector3 Camera::Forward() const {
    return GetTransform().Forward();
}

}  // namespace engine
