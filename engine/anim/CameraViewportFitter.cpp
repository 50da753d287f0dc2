/*
 * Turns a wanted world span into the camera's orthographic size, which is half the visible height;
 * the overload without arguments only supplies the screen's aspect.
 */
#include "engine/anim/CameraViewportFitter.h"

#include <string>

#include "engine/core/Camera.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Screen.h"

namespace engine {

void CameraViewportFitter::Recompute() {
    Recompute(static_cast<float>(Screen::Width()) / static_cast<float>(Screen::Height()));
}

void CameraViewportFitter::Recompute(float aspect) {
    Camera* camera = GetComponent<Camera>();
    if (!camera || aspect <= 0.0f) {
        Debug::LogError("CameraViewportFitter on '" + GetGameObject().GetName() +
                        (camera ? "' got aspect " + std::to_string(aspect)
                                : "' has no Camera on its object; add one"));
        return;
    }
    // A size of 16 across the width at aspect 1.6 shows 16 / 1.6 = 10 units of height, so the half
    // is 5.
    float halfHeight = _dimension == FitDimension::Height ? _size * 0.5f : _size * 0.5f / aspect;
    camera->SetOrthographicSize(halfHeight);
}

}  // namespace engine
