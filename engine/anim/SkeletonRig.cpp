/*
 * Pairs a skeleton with the animation state that poses it, and steps both in a fixed order: time,
 * pose, then world transforms.
 */
#include "engine/anim/SkeletonRig.h"

namespace engine {

void SkeletonRig::Initialize(std::shared_ptr<const SkeletonData> data, std::string_view skin,
                             std::string_view animation, bool loop) {
    // Both objects are built in locals and stored last, so an exception leaves the previous rig in
    // place.
    auto skeleton = std::make_unique<Skeleton>(data);
    auto state = std::make_unique<AnimationState>(std::move(data));
    if (!skin.empty()) {
        skeleton->SetSkin(skin);
        skeleton->SetSlotsToSetupPose();
    }
    if (!animation.empty()) {
        state->SetAnimation(0, animation, loop);
        // Applied without an Update, so the first pose is already the animation's start.
        state->Apply(*skeleton);
    }
    skeleton->UpdateWorldTransform();
    _skeleton = std::move(skeleton);
    _state = std::move(state);
}

void SkeletonRig::Advance(float deltaSeconds) {
    if (!_skeleton) {
        return;
    }
    _state->Update(deltaSeconds);
    _state->Apply(*_skeleton);
    _skeleton->UpdateWorldTransform();
}

}  // namespace engine
