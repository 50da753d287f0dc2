#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/Material.h"
#include "engine/ui/UiRole.h"

namespace engine {

class RectTransform;
class UiDrawContext;

// Base of everything a canvas draws. The canvas walks its objects in hierarchy order (parents
// before children, siblings in order) and calls PopulateRenderList on each active graphic, so
// later graphics draw on top and are hit first by the pointer. A subclass (a UI skeleton, say)
// adds whatever geometry it likes there. raycastTarget lets the pointer hit it. Needs a
// RectTransform on its object; without one it draws nothing. Main thread only.
class Graphic : public Component {
  public:
    Graphic() { AddRoles(UiRole::Graphic); }

    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }
    [[nodiscard]] bool RaycastTarget() const { return _raycastTarget; }
    void SetRaycastTarget(bool target) { _raycastTarget = target; }
    // Null: none (plain colour).
    [[nodiscard]] const std::shared_ptr<Material>& GetMaterial() const { return _material; }
    void SetMaterial(std::shared_ptr<Material> material) { _material = std::move(material); }

    [[nodiscard]] RectTransform* GetRectTransform() const;

    // Adds this graphic's drawing to context.List(); the default draws nothing.
    virtual void PopulateRenderList(UiDrawContext& context);
    // Whether a screen point (pixels, y up) hits this graphic; the default tests its rectangle.
    [[nodiscard]] virtual bool IsRaycastHit(Vector2 screenPoint) const;

    // Colour times the material tint times the group alpha: what the graphic draws with.
    [[nodiscard]] Color DrawColor(const UiDrawContext& context) const;

  private:
    Color _color = Color::White();
    bool _raycastTarget = true;
    std::shared_ptr<Material> _material;
};

}  // namespace engine
