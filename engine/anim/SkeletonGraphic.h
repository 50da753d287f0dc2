#pragma once

#include <memory>
#include <string_view>

#include "engine/anim/SkeletonRig.h"
#include "engine/core/Math.h"
#include "engine/ui/Graphic.h"

namespace engine {

class RenderList;

// A skeleton drawn as a UI graphic in its canvas's drawing order (skeleton units = the
// object's local canvas units, origin at its pivot). Every Update advances its animation state
// by the frame's game time (times TimeScale) and applies it. Tinted by the graphic's colour and
// material, which is shared by pointer: set a copy to tint one character only. Main thread.
class SkeletonGraphic : public Graphic {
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

    void PopulateRenderList(UiDrawContext& context) override;
    // Appends the posed skeleton; `localToScreen` maps this object's local space (y up) to
    // output pixels. Draws nothing before Initialize.
    void AppendDrawCommands(RenderList& list, const Matrix4x4& localToScreen,
                            Color tint = Color::White()) const;

  protected:
    void Update() override;

  private:
    SkeletonRig _rig;
    float _timeScale = 1.0f;
};

}  // namespace engine
