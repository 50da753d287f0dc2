#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRole.h"

namespace engine {

class GameObject;

// Fades and gates a part of the UI. alpha (0..1) multiplies into everything drawn below it;
// without blocksRaycasts (the touch flag) the pointer passes through its graphics to what is
// underneath; without interactable its controls (Button, Slider, InputField, ScrollRect) ignore
// the pointer. Nested groups combine: alphas multiply, flags must hold on every group above.
// A disabled group counts for nothing. Main thread only.
class CanvasGroup : public Component {
  public:
    CanvasGroup() { AddRoles(UiRole::CanvasGroup); }

    [[nodiscard]] float Alpha() const { return _alpha; }
    // Clamped to 0..1.
    void SetAlpha(float alpha);
    [[nodiscard]] bool BlocksRaycasts() const { return _blocksRaycasts; }
    void SetBlocksRaycasts(bool blocks) { _blocksRaycasts = blocks; }
    [[nodiscard]] bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }

    // The combined values of every live group on `object` and above it.
    [[nodiscard]] static float EffectiveAlpha(const GameObject& object);
    [[nodiscard]] static bool EffectiveBlocksRaycasts(const GameObject& object);
    [[nodiscard]] static bool EffectiveInteractable(const GameObject& object);

  private:
    float _alpha = 1.0f;
    bool _blocksRaycasts = true;
    bool _interactable = true;
};

}  // namespace engine
