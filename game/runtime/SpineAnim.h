#pragma once

#include <functional>
#include <string_view>

#include "engine/anim/AnimationState.h"
#include "engine/anim/Skeleton.h"
#include "engine/anim/SkeletonAnimation.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

namespace Kivo::Runtime {

// One skeletal character behind one-line, chainable operations, whichever renderer draws it:
// the world-space skeletonAnimation when set, otherwise the UI skeletonUI. Operations that need
// the animation state do nothing while there is none, except SetSpineAnimation with a start
// time, which throws std::logic_error. Times in seconds. Main thread only.
class SpineAnim : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::SkeletonAnimation> skeletonAnimation;
    engine::Ref<engine::SkeletonGraphic> skeletonUI;
    // Fade used when tracks are cleared.
    float mixDuration = 0.333f;

    // The state of skeletonAnimation when set, else of skeletonUI; nullptr when neither has one.
    [[nodiscard]] engine::AnimationState* AnimationState() const;

    // Track 0, starting at `timeStart` seconds with time scale 1.
    SpineAnim& SetSpineAnimation(std::string_view anim, bool loop, float timeStart);
    // Track 0; `complete` (may be empty) runs each time the entry reports completion.
    SpineAnim& SetSpineAnimation(std::string_view anim, bool loop, std::function<void()> complete);
    SpineAnim& SetSpineAnimation(int track, std::string_view anim, bool loop,
                                 std::function<void()> complete);
    SpineAnim& AddSpineAnimation(std::string_view anim, bool loop, float delay);
    SpineAnim& AddSpineAnimation(int track, std::string_view anim, bool loop, float delay);
    // Fades the track (or every track) out to the setup pose over mixDuration.
    SpineAnim& ClearSpineAnimation(int track);
    SpineAnim& ClearAllSpineAnimation();
    // Switches the skin and shows it in this very frame.
    SpineAnim& SetSkin(std::string_view skinName);

    SpineAnim& SetPosition(engine::Vector3 position);
    SpineAnim& FlipX();
    SpineAnim& SetActive(bool active);

    // Of skeletonAnimation when set, else of skeletonUI; nullptr when there is none.
    [[nodiscard]] engine::Skeleton* GetSkeleton() const;
    [[nodiscard]] engine::SkeletonAnimation* GetSkeletonAnimation() const {
        return skeletonAnimation.Get();
    }
    [[nodiscard]] engine::SkeletonGraphic* GetSkeletonUI() const { return skeletonUI.Get(); }

    // Gives skeletonUI a new copy of its material tinted `color`, so a character sharing the
    // old material keeps its colour. Without skeletonUI, skeletonAnimation is tinted the same
    // way.
    void SetColor(engine::Color color);
};

}  // namespace Kivo::Runtime
