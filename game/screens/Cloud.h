#pragma once

#include <cstddef>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// Drifting clouds: each cloud slides right to x = 900 at `speed` canvas units per second, then
// jumps back to (-1800, 341) and slides again, for ever. Main thread only.
class Cloud : public engine::Component {
  public:
    float speed = 0.0f;
    std::vector<engine::Ref<engine::RectTransform>> clouds;

  protected:
    void Start() override;

  private:
    void LoopCloud(std::size_t index);
};

}  // namespace Kivo::Runtime
