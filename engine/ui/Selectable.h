#pragma once

#include "engine/core/Component.h"

namespace engine {

// Base of the controls the player operates (Button, Slider, InputField). A control reacts only
// while IsInteractable(): its own interactable flag, every canvas group above it interactive,
// and the control itself active and enabled. Main thread only.
class Selectable : public Component {
  public:
    [[nodiscard]] bool Interactable() const { return _interactable; }
    void SetInteractable(bool interactable) { _interactable = interactable; }
    [[nodiscard]] bool IsInteractable() const;

  private:
    bool _interactable = true;
};

}  // namespace engine
