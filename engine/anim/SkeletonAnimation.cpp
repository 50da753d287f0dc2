/*
 * Advances the rig on Update and computes world transforms only when drawing, so bone poses
 * changed between the two still show in that draw.
 */
#include "engine/anim/SkeletonAnimation.h"

#include "engine/anim/SkeletonDrawer.h"
#include "engine/core/Transform.h"
#include "engine/time/Time.h"

namespace engine {

void SkeletonAnimation::Update() {
    _rig.Advance(Time::DeltaTime() * _timeScale);
}

void SkeletonAnimation::Draw(RenderList& list, const Matrix4x4& worldToScreen) {
    Skeleton* skeleton = _rig.GetSkeleton();
    // Before Initialize there is no skeleton, so nothing is drawn.
    if (!skeleton) {
        return;
    }
    skeleton->UpdateWorldTransform();
    SkeletonDrawer::Draw(*skeleton, list, worldToScreen * GetTransform().LocalToWorldMatrix(),
                         MaterialTint());
}

}  // namespace engine
