#pragma once

#include <functional>

#include "engine/core/Camera.h"
#include "engine/core/Ref.h"
#include "game/runtime/Singleton.h"

namespace Kivo::Runtime {

// A camera zoom pulse: the orthographic size eases to zoomInSize, the given action runs, and
// the size eases out to zoomOutSize, each over `duration` seconds of game time (out-quad).
// Sits on the camera's object. Main thread only.
class CameraZoomEffect : public Singleton<CameraZoomEffect> {
  public:
    // The camera on this object, taken when the component is created.
    engine::Ref<engine::Camera> cam;
    float zoomInSize = 5.0f;
    float zoomOutSize = 10.0f;
    float duration = 0.5f;

    // Without a camera nothing zooms and `func` runs at once.
    void TriggerZoomEffect(std::function<void()> func);

  protected:
    void Awake() override;
};

}  // namespace Kivo::Runtime
