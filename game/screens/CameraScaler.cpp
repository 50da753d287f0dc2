/*
 * Fits a camera's visible height to the screen's aspect. Awake settles which fitter to use and
 * runs Resize; ChangeSize stores a new base height and runs it again. IsTablet stands apart and
 * only measures the screen.
 */
#include "game/screens/CameraScaler.h"

#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Screen.h"
#include "game/screens/ScreenAspect.h"

namespace Kivo::Runtime {

namespace {
constexpr float PortraitAspect = 0.5625f;
}

void CameraScaler::Awake() {
    if (!viewportHandler) {
        viewportHandler = GetComponent<engine::CameraViewportFitter>();
    }
    Resize();
}

void CameraScaler::Resize() {
    engine::CameraViewportFitter* fitter = viewportHandler.Get();
    if (fitter == nullptr) {
        engine::Debug::LogError("CameraScaler on \"" + GetGameObject().GetName() +
                                "\" has no CameraViewportFitter; set viewportHandler");
        return;
    }
    // With startSize 10, an aspect of 0.5625 gives 10 and a taller 0.45 gives 12.5; the visible
    // width is 5.625 in both.
    fitter->SetSize(startSize * PortraitAspect / ScreenAspect());
    fitter->Recompute();
}

void CameraScaler::ChangeSize(float size) {
    startSize = size;
    Resize();
}

bool CameraScaler::IsTablet() const {
    const float dpi = engine::Screen::Dpi();
    if (dpi <= 0.0f) {
        // Unknown size: every screen would measure infinite inches.
        return false;
    }
    const float width = static_cast<float>(engine::Screen::Width()) / dpi;
    const float height = static_cast<float>(engine::Screen::Height()) / dpi;
    const float diagonal = std::sqrt(width * width + height * height);
    const float aspect = ScreenAspect();
    // A 1536 x 2048 screen at 264 dpi measures about 9.7 inches with aspect 0.75 and passes. In
    // landscape the aspect exceeds 1 and it fails.
    return diagonal >= 6.5f && aspect > 0.562f && aspect <= 1.0f;
}

}  // namespace Kivo::Runtime
