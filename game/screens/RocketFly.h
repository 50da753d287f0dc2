#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// A rocket that crosses the screen once: its anchored x goes to lastX over 10 s of game time,
// at an even pace. Main thread only.
class RocketFly : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> rect;
    float lastX = 0.0f;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
