#pragma once

#include "engine/render/RenderList.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Graphic.h"

namespace engine {

// The UI picture: a sprite (or, without one, a plain rectangle of its colour) drawn in its
// RectTransform. Called UiImage because engine::Image is the render layer's pixel buffer.
// Simple stretches the sprite over the rect; Sliced keeps the sprite's border at its size in
// canvas units (one sprite pixel per unit); Filled shows fillAmount (0..1) of it as a bar or a
// pie sweep. Main thread only.
class UiImage : public Graphic {
  public:
    enum class Type { Simple, Sliced, Filled };

    [[nodiscard]] const Sprite& GetSprite() const { return _sprite; }
    void SetSprite(Sprite sprite) { _sprite = std::move(sprite); }
    [[nodiscard]] Type GetType() const { return _type; }
    void SetType(Type type) { _type = type; }
    [[nodiscard]] FillMethod GetFillMethod() const { return _fillMethod; }
    void SetFillMethod(FillMethod method) { _fillMethod = method; }
    [[nodiscard]] FillOrigin GetFillOrigin() const { return _fillOrigin; }
    void SetFillOrigin(FillOrigin origin) { _fillOrigin = origin; }
    [[nodiscard]] bool FillClockwise() const { return _fillClockwise; }
    void SetFillClockwise(bool clockwise) { _fillClockwise = clockwise; }
    [[nodiscard]] float FillAmount() const { return _fillAmount; }
    // Clamped to 0..1.
    void SetFillAmount(float amount) { _fillAmount = Mathf::Clamp01(amount); }
    // Fits the sprite inside the rect at its own proportions, centred (Simple and Filled).
    [[nodiscard]] bool PreserveAspect() const { return _preserveAspect; }
    void SetPreserveAspect(bool preserve) { _preserveAspect = preserve; }

    // Sizes the rect to the sprite's pixel size (one pixel per canvas unit) and collapses the
    // anchors to a point, keeping the pivot where it is. Does nothing without a sprite.
    void SetNativeSize();

    void PopulateRenderList(UiDrawContext& context) override;

  private:
    [[nodiscard]] Rect DrawRect() const;

    Sprite _sprite;
    Type _type = Type::Simple;
    FillMethod _fillMethod = FillMethod::Radial360;
    FillOrigin _fillOrigin = FillOrigin::Bottom;
    bool _fillClockwise = true;
    float _fillAmount = 1.0f;
    bool _preserveAspect = false;
};

}  // namespace engine
