#pragma once

#include "engine/core/Math.h"
#include "engine/render/RenderList.h"

namespace engine {

class RectTransform;

// What a graphic needs to add itself to the frame: the list being filled, the canvas scale and
// the alpha of the canvas groups above it. Screen output is in pixels, origin top-left, y down
// (the render list's convention); canvas space is y up. Lives for one draw walk.
class UiDrawContext {
  public:
    UiDrawContext(RenderList& list, float scaleFactor, float screenHeight)
        : _list(list), _scale(scaleFactor), _screenHeight(screenHeight) {}

    [[nodiscard]] RenderList& List() const { return _list; }
    [[nodiscard]] float ScaleFactor() const { return _scale; }
    // Product of the canvas-group alphas above the graphic being drawn.
    [[nodiscard]] float GroupAlpha() const { return _groupAlpha; }
    void SetGroupAlpha(float alpha) { _groupAlpha = alpha; }

    // A canvas point to output pixels.
    [[nodiscard]] Vector2 ToScreen(Vector3 canvasPoint) const {
        return {canvasPoint.x * _scale, _screenHeight - canvasPoint.y * _scale};
    }
    // A rectangle in `rect`'s own space, as drawn on screen (turned and scaled with it).
    [[nodiscard]] Quad ToScreenQuad(const RectTransform& rect, const Rect& localRect) const;
    // Axis-aligned screen bounds (top-left x, y) of a rectangle in `rect`'s own space.
    [[nodiscard]] Rect ToScreenBounds(const RectTransform& rect, const Rect& localRect) const;

  private:
    RenderList& _list;
    float _scale;
    float _screenHeight;
    float _groupAlpha = 1.0f;
};

}  // namespace engine
