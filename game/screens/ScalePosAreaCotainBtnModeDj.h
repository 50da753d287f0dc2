#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// Grows the DJ-mode button area on screens taller than 9:17: anchored y 300 and height 600
// there, y 225 and height 450 otherwise; x and width stay. Once, at start-up. Canvas units.
// Main thread only.
class ScalePosAreaCotainBtnModeDj : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> rectTransform;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
