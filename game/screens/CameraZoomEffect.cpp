/*
 * Wraps a caller's action in two camera tweens. Awake stores the camera; TriggerZoomEffect starts
 * the zoom in, whose completion callback runs the action and then starts the zoom out.
 */
#include "game/screens/CameraZoomEffect.h"

#include <utility>

#include "engine/platform/Debug.h"
#include "engine/tween/Tween.h"

namespace Kivo::Runtime {

namespace {

engine::TweenHandle ZoomTo(engine::Camera& camera, float size, float seconds) {
    return engine::Tween::ToProperty(camera, &engine::Camera::OrthographicSize,
                                     &engine::Camera::SetOrthographicSize, size, seconds)
        .SetEase(engine::Ease::OutQuad);
}

}  // namespace

void CameraZoomEffect::Awake() {
    cam = GetComponent<engine::Camera>();
    if (!cam) {
        engine::Debug::LogError("CameraZoomEffect: no camera found on \"" +
                                GetGameObject().GetName() + "\"");
    }
}

void CameraZoomEffect::TriggerZoomEffect(std::function<void()> func) {
    engine::Camera* camera = cam.Get();
    if (camera == nullptr) {
        // The caller's follow-up must not be lost for want of a camera.
        if (func) {
            func();
        }
        return;
    }
    // Captured in place of a bare this, because the callback runs after the zoom in and the
    // component may be gone by then.
    const engine::Ref<CameraZoomEffect> self(*this);
    ZoomTo(*camera, zoomInSize, duration).OnComplete([self, func = std::move(func)] {
        if (func) {
            // Comes before the check on the component, so the action runs even if the component no
            // longer exists.
            func();
        }
        CameraZoomEffect* effect = self.Get();
        if (effect == nullptr) {
            return;
        }
        // Looked up after the action, which may have removed the camera. The sizes are read now
        // too, so a change made during the zoom in applies.
        if (engine::Camera* live = effect->cam.Get()) {
            ZoomTo(*live, effect->zoomOutSize, effect->duration);
        }
    });
}

}  // namespace Kivo::Runtime
