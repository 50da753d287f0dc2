#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

class RectTransform;

// The root of a screen-space overlay UI. Its contents are laid out in canvas units: the
// reference resolution (1080 x 1920 portrait) scaled so that the width matches the screen
// (matchWidthOrHeight 0), so taller screens show more height. Canvas space has its origin at
// the screen's bottom-left corner, y up. Canvases draw in ascending sortingOrder (ties in the
// order they were enabled); a canvas below another canvas is drawn as part of that one. Needs
// a RectTransform on its object. Main thread only.
class Canvas : public Component {
  public:
    Canvas();

    [[nodiscard]] Vector2 ReferenceResolution() const { return _referenceResolution; }
    // Components below 1 are raised to 1.
    void SetReferenceResolution(Vector2 resolution);
    // 0 matches the width, 1 the height, in between blends them (logarithmically).
    [[nodiscard]] float MatchWidthOrHeight() const { return _match; }
    void SetMatchWidthOrHeight(float match);
    [[nodiscard]] int SortingOrder() const { return _sortingOrder; }
    void SetSortingOrder(int order) { _sortingOrder = order; }

    // Screen pixels per canvas unit for the current screen size.
    [[nodiscard]] float ScaleFactor() const;
    // The area the canvas covers in canvas units: the screen size divided by ScaleFactor().
    [[nodiscard]] Vector2 CanvasSize() const;
    // No canvas above this one.
    [[nodiscard]] bool IsRootCanvas() const;
    [[nodiscard]] RectTransform* GetRectTransform() const;

    // Enabled root canvases in drawing order (ascending sortingOrder, then enable order).
    [[nodiscard]] static std::vector<Canvas*> RootCanvasesInOrder();

  protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

  private:
    Vector2 _referenceResolution{1080.0f, 1920.0f};
    float _match = 0.0f;
    int _sortingOrder = 0;
    unsigned long long _enableSerial = 0;
};

}  // namespace engine
