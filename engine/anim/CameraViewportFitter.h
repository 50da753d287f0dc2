#pragma once

#include "engine/core/Component.h"

namespace engine {

// Which way a CameraViewportFitter's size runs across the screen.
enum class FitDimension { Height, Width };

// Sits on a camera and, when asked, sets its orthographic size so that Size() world units
// span the screen along the chosen dimension (the screen's height by default). Main thread.
class CameraViewportFitter : public Component {
  public:
    [[nodiscard]] float Size() const { return _size; }
    void SetSize(float worldUnits) { _size = worldUnits; }
    [[nodiscard]] FitDimension Dimension() const { return _dimension; }
    void SetDimension(FitDimension dimension) { _dimension = dimension; }

    // Uses the screen's aspect (width / height).
    void Recompute();
    // Logs an error and changes nothing when the object has no Camera or aspect <= 0.
    void Recompute(float aspect);

  private:
    float _size = 10.0f;
    FitDimension _dimension = FitDimension::Height;
};

}  // namespace engine
