/*
 * Plays animations and sets the skin, placement and tint of one character through whichever
 * renderer is attached. The playback methods ask AnimationState() for the state on each call and
 * cache nothing, so a renderer assigned or destroyed later is noticed by the next call. The
 * chainable methods return this object even when a missing state made them skip their work.
 * SetColor differs: it returns nothing and tries the UI renderer first.
 */
#include "game/runtime/SpineAnim.h"

#include <memory>
#include <stdexcept>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Material.h"

namespace Kivo::Runtime {

// A live skeletonAnimation settles the result alone: if its state is null, null is returned and
// skeletonUI is not tried.
engine::AnimationState* SpineAnim::AnimationState() const {
    if (engine::SkeletonAnimation* world = skeletonAnimation.Get()) {
        return world->GetAnimationState();
    }
    if (engine::SkeletonGraphic* ui = skeletonUI.Get()) {
        return ui->GetAnimationState();
    }
    return nullptr;
}

engine::Skeleton* SpineAnim::GetSkeleton() const {
    if (engine::SkeletonAnimation* world = skeletonAnimation.Get()) {
        return world->GetSkeleton();
    }
    if (engine::SkeletonGraphic* ui = skeletonUI.Get()) {
        return ui->GetSkeleton();
    }
    return nullptr;
}

SpineAnim& SpineAnim::SetSpineAnimation(std::string_view anim, bool loop, float timeStart) {
    engine::AnimationState* state = AnimationState();
    if (!state) {
        throw std::logic_error("SpineAnim on '" + GetGameObject().GetName() +
                               "' has no animation state to start '" + std::string(anim) +
                               "' on; give it an initialised skeleton renderer");
    }
    engine::TrackEntry& entry = state->SetAnimation(0, anim, loop);
    entry.SetTrackTime(timeStart);
    entry.SetTimeScale(1.0f);
    return *this;
}

SpineAnim& SpineAnim::SetSpineAnimation(std::string_view anim, bool loop,
                                        std::function<void()> complete) {
    return SetSpineAnimation(0, anim, loop, std::move(complete));
}

SpineAnim& SpineAnim::SetSpineAnimation(int track, std::string_view anim, bool loop,
                                        std::function<void()> complete) {
    if (engine::AnimationState* state = AnimationState()) {
        engine::TrackEntry& entry = state->SetAnimation(track, anim, loop);
        // The handler sits on this entry, not on the track, so each call brings its own. A looping
        // entry can complete many times, so the callback must bear repeats; with no state it is
        // dropped and never runs.
        entry.Complete += [complete = std::move(complete)](engine::TrackEntry&) {
            if (complete) {
                complete();
            }
        };
    }
    return *this;
}

SpineAnim& SpineAnim::AddSpineAnimation(std::string_view anim, bool loop, float delay) {
    return AddSpineAnimation(0, anim, loop, delay);
}

SpineAnim& SpineAnim::AddSpineAnimation(int track, std::string_view anim, bool loop, float delay) {
    if (engine::AnimationState* state = AnimationState()) {
        state->AddAnimation(track, anim, loop, delay);
    }
    return *this;
}

SpineAnim& SpineAnim::ClearSpineAnimation(int track) {
    if (engine::AnimationState* state = AnimationState()) {
        // Mixing to an empty animation gives a fade; the track is not cut off at once.
        state->SetEmptyAnimation(track, mixDuration);
    }
    return *this;
}

SpineAnim& SpineAnim::ClearAllSpineAnimation() {
    if (engine::AnimationState* state = AnimationState()) {
        state->SetEmptyAnimations(mixDuration);
    }
    return *this;
}

SpineAnim& SpineAnim::SetSkin(std::string_view skinName) {
    engine::AnimationState* state = AnimationState();
    engine::Skeleton* skeleton = GetSkeleton();
    // Checked before anything changes, so a skeleton without a state keeps its old skin.
    if (!state || !skeleton) {
        return *this;
    }
    skeleton->SetSkin(skinName);
    // Slots can still hold the old skin's attachments. Resetting them must follow SetSkin, to pick
    // up the new ones, and precede Apply, which lays the animated pose back over the setup pose.
    skeleton->SetSlotsToSetupPose();
    // Without this the old skin would show until the renderer's next update.
    state->Apply(*skeleton);
    return *this;
}

SpineAnim& SpineAnim::SetPosition(engine::Vector3 position) {
    GetTransform().SetPosition(position);
    return *this;
}

SpineAnim& SpineAnim::FlipX() {
    engine::Vector3 scale = GetTransform().LocalScale();
    // Only the sign changes, so a second call undoes the first: 1.5 becomes -1.5, then 1.5 again.
    scale.x = -scale.x;
    GetTransform().SetLocalScale(scale);
    return *this;
}

SpineAnim& SpineAnim::SetActive(bool active) {
    GetGameObject().SetActive(active);
    return *this;
}

void SpineAnim::SetColor(engine::Color color) {
    // The reverse of the order in AnimationState(): with both renderers set, only the UI one is
    // tinted. A renderer without a material gets a default one carrying the colour.
    if (engine::SkeletonGraphic* ui = skeletonUI.Get()) {
        const std::shared_ptr<engine::Material>& current = ui->GetMaterial();
        auto copy = current ? std::make_shared<engine::Material>(*current)
                            : std::make_shared<engine::Material>();
        copy->SetColor(color);
        ui->SetMaterial(std::move(copy));
        return;
    }
    if (engine::SkeletonAnimation* world = skeletonAnimation.Get()) {
        std::shared_ptr<engine::Material> current = world->GetSharedMaterial();
        auto copy = current ? std::make_shared<engine::Material>(*current)
                            : std::make_shared<engine::Material>();
        copy->SetColor(color);
        world->SetSharedMaterial(std::move(copy));
    }
}

}  // namespace Kivo::Runtime
