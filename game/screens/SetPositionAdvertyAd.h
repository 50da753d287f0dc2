#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"

namespace Kivo::Runtime {

// Switches ad placeholders between normal and tall screens: at the end of its first frame the
// objects of _9_16_Objs are active exactly on screens that are not tall, those of _9_21_Objs
// exactly on tall ones. Main thread only.
class SetPositionAdvertyAd : public engine::Component {
  public:
    float ratio_16_9 = 1.7777778f;
    float ratio_21_9 = 2.3333333f;
    std::vector<engine::Ref<engine::GameObject>> _9_16_Objs;
    std::vector<engine::Ref<engine::GameObject>> _9_21_Objs;

    // height / width, clamped to [ratio_16_9, ratio_21_9] and written to the log, above 2.1.
    [[nodiscard]] bool IsTallScreen() const;

  protected:
    void Start() override;
};

}  // namespace Kivo::Runtime
