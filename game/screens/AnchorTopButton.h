#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// Moves the top button bar down on tall screens: at the end of its first frame its anchored y
// becomes -CalculateXForAspectRatio(aspect), 0 at 9:16 (with x_9_16 = 0) and -85 at 9:21,
// linear in the aspect and beyond. Canvas units. Main thread only.
class AnchorTopButton : public engine::Component {
  public:
    float x_9_16 = 0.0f;
    float x_9_21 = -85.0f;
    // Its own rect, taken at start-up.
    engine::Ref<engine::RectTransform> rectTop;
    float ratio_9_16 = 0.5625f;
    float ratio_9_21 = 0.42857143f;

    [[nodiscard]] float CalculateXForAspectRatio(float currentRatio) const;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
