#pragma once

#include "engine/core/Component.h"
#include "engine/ui/UiRole.h"

namespace engine {

// Clips the drawing of everything below its object to its RectTransform's rectangle (the
// on-screen bounds when turned), and the pointer cannot hit anything below it outside that
// rectangle. A scroll view's viewport carries one. Main thread only.
class RectMask : public Component {
  public:
    RectMask() { AddRoles(UiRole::RectMask); }
};

}  // namespace engine
