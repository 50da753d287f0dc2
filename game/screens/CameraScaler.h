#pragma once

#include "engine/anim/CameraViewportFitter.h"
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace Kivo::Runtime {

// Keeps the camera's visible width the same on every screen: the width a 9:16 screen shows
// when it shows startSize world units of height. Taller screens see more height. Sizes once,
// when created (make the object inactive, set the fields, then activate it). Main thread only.
class CameraScaler : public engine::Component {
  public:
    // World units of height that a 9:16 screen shows.
    float startSize = 10.0f;
    // The fitter on the camera, set to hold the visible height; when left empty the one on
    // this object is used.
    engine::Ref<engine::CameraViewportFitter> viewportHandler;
    // Kept for the layout's sake; nothing reads it.
    bool executeInUpdate = false;

    // Sets the fitter's size to startSize * 0.5625 / aspect and has it recompute the camera.
    void Resize();
    void ChangeSize(float size);
    // A screen of at least 6.5 inches diagonal and an aspect in (0.562, 1.0]. False when the
    // display's dpi is unknown.
    [[nodiscard]] bool IsTablet() const;

  protected:
    void Awake() override;
};

}  // namespace Kivo::Runtime
