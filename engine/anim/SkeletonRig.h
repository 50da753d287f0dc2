#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"

namespace engine {

// The skeleton and animation state that a skeleton component plays; empty until initialised.
// Main thread.
class SkeletonRig {
  public:
    // Makes a fresh skeleton and state for `data`, in the setup pose with `skin` (none: the
    // default skin) and, unless empty, `animation` on track 0. Throws std::invalid_argument for
    // null data or unknown names.
    void Initialize(std::shared_ptr<const SkeletonData> data, std::string_view skin = {},
                    std::string_view animation = {}, bool loop = true);
    [[nodiscard]] bool IsValid() const { return _skeleton != nullptr; }

    [[nodiscard]] Skeleton* GetSkeleton() const { return _skeleton.get(); }
    [[nodiscard]] AnimationState* GetState() const { return _state.get(); }

    // Update by `deltaSeconds`, then Apply. Does nothing before Initialize.
    void Advance(float deltaSeconds);

  private:
    std::unique_ptr<Skeleton> _skeleton;
    std::unique_ptr<AnimationState> _state;
};

}  // namespace engine
