#pragma once

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/art/CharacterPainter.h"
#include "content/art/Dance.h"
#include "engine/anim/Animator.h"
#include "engine/anim/Attachment.h"
#include "engine/anim/SkeletonData.h"
#include "engine/render/Sprite.h"

namespace content::art {

// Names used in the character skeletons.
inline constexpr const char* IdleAnimation = "idle";
inline constexpr int IdleVariations = 6;  // "idle_1" .. "idle_6"
inline constexpr const char* SkinDefault = "0";
inline constexpr const char* SkinHighlight = "0_white";
inline constexpr const char* SkinPerformer = "color";

// One dance of a performer under its animation name (one per clip).
struct NamedDance {
    std::string name;
    std::shared_ptr<const Dance> dance;
};

// The default character of an empty slot: bones root, body, head, mouth, handL, handR; skins
// "0" (grey, also the default skin) and "0_white" (highlighted); animations "idle" (a
// breath and a blink) and "idle_1" .. "idle_6" (wave, look around, hop, nod, sway, stretch).
// Every idle animation starts and ends in the setup pose, so they chain without a jump.
// Main thread.
std::shared_ptr<const engine::SkeletonData> BuildDefaultCharacter(const CharacterSprites& grey,
                                                                  const CharacterSprites& white);

// A performer as one skeleton (same bones as the default character plus the family's
// accessory, scarf and prop), in the default skin and the skin "color", with one looping
// animation per dance, exactly as long as its clip. Main thread.
std::shared_ptr<const engine::SkeletonData> BuildPerformerSkeleton(
    const std::string& name, const CharacterSprites& sprites,
    const std::vector<NamedDance>& dances);

// A performer made of four skeletons and three pictures. Every part skeleton has its origin
// between the feet, so all four are placed at the same point; the pictures are placed with
// their centres at the given positions (skeleton units from that point, y up). The head stays
// upright (it only pulses) so the still eyes and accessory stay on it. Each part has every
// dance animation.
struct MultiPartCharacter {
    std::shared_ptr<const engine::SkeletonData> head;
    std::shared_ptr<const engine::SkeletonData> body;
    std::shared_ptr<const engine::SkeletonData> mouth;
    std::shared_ptr<const engine::SkeletonData> hand;
    engine::Sprite eyes;
    engine::Sprite accessory;  // empty for voices (their scarf is on the body)
    engine::Sprite handProp;
    engine::Vector2 eyesPosition;
    engine::Vector2 accessoryPosition;
    engine::Vector2 handPropPosition;
};
MultiPartCharacter BuildMultiPartCharacter(const std::string& name, const CharacterSprites& sprites,
                                           const std::vector<NamedDance>& dances);

// A character for the animator kind: one soft-shaded picture as the mesh of a MeshRenderer and
// one animator state per animation name. A state's sampler poses the animator's object: local
// position (lift, in world units), local scale (squash) and rotation about z (sway). Give that
// object a parent that carries the layout's placement. Main thread.
struct AnimatorCharacter {
    engine::Attachment mesh;  // sprite shape, `meshHeight` world units tall, feet at the origin
    std::vector<std::pair<std::string, engine::AnimatorClip>> states;

    // Adds every state to the animator, the first one first (it starts there).
    void AddStatesTo(engine::Animator& animator) const;
    [[nodiscard]] const engine::AnimatorClip* FindState(std::string_view name) const;
};
inline constexpr float MeshHeight = 3.0f;  // world units

AnimatorCharacter BuildAnimatorPerformer(const engine::Image& still, const std::string& name,
                                         const std::vector<NamedDance>& dances);
// The 3D default character: idle states "0" (breathing, looping) and "1" .. "6" (the idle
// variations, not looping). Its picture is near white, so a grey material tint greys it and a
// white one highlights it.
AnimatorCharacter BuildAnimatorDefault(const engine::Image& still, const std::string& name);

}  // namespace content::art
