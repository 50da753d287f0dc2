#pragma once

#include "engine/core/Component.h"

namespace Kivo::Runtime {

// Hands Escape to the screens: when it goes down, the top-most reachable EscapeTarget acts
// (a close or back control, the mode screen's quit question). A text field in focus keeps the
// key to end its edit. One in the game scene. Main thread only.
class EscapeKeyRouter : public engine::Component {
  protected:
    void Update() override;
};

}  // namespace Kivo::Runtime
