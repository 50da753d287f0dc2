#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/SkeletonRig.h"
#include "engine/anim/WorldRenderer.h"

namespace engine {

// A skeleton drawn in world space at its object's transform (skeleton units = the object's
// local units). Every Update advances its animation state by the frame's game time (times
// TimeScale) and applies it; it draws with the other world renderers, tinted by its material.
// Main thread.
class SkeletonAnimation : public WorldRenderer {
  public:
    // See SkeletonRig::Initialize.
    void Initialize(std::shared_ptr<const SkeletonData> data, std::string_view skin = {},
                    std::string_view animation = {}, bool loop = true) {
        _rig.Initialize(std::move(data), skin, animation, loop);
    }
    [[nodiscard]] bool IsValid() const { return _rig.IsValid(); }
    // nullptr until initialised.
    [[nodiscard]] Skeleton* GetSkeleton() const { return _rig.GetSkeleton(); }
    [[nodiscard]] AnimationState* GetAnimationState() const { return _rig.GetState(); }

    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    void Draw(RenderList& list, const Matrix4x4& worldToScreen) override;

  protected:
    void Update() override;

  private:
    SkeletonRig _rig;
    float _timeScale = 1.0f;
};

}  // namespace engine
