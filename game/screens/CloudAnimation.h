#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// One cloud sliding to x = targetX at `speed` canvas units per second, restarting from where
// it began every time, for ever. Main thread only.
class CloudAnimation : public engine::Component {
  public:
    float speed = 0.0f;
    engine::Ref<engine::RectTransform> cloud;
    float targetX = 0.0f;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
