/*
 * Stores the parts of a skeleton and finds them by name with linear searches that return the first
 * match. Skins and animations are held through pointers, so references to them survive later
 * additions, while bones and slots are plain vectors addressed by index. Validate checks those
 * indices once, so that code posing a skeleton can use them directly.
 */
#include "engine/anim/SkeletonData.h"

#include <stdexcept>

namespace engine {

SkeletonData::SkeletonData(std::string name) : _name(std::move(name)) {
    // Created here and kept first, because DefaultSkin takes the front of the list without
    // checking that there is one.
    _skins.push_back(std::make_unique<Skin>(std::string(DefaultSkinName)));
}

Skin& SkeletonData::AddSkin(std::string name) {
    for (auto& skin : _skins) {
        // An existing skin comes back with its attachments intact, so a skin can be filled over
        // several calls; asking for the default name yields the default skin.
        if (skin->Name() == name) {
            return *skin;
        }
    }
    _skins.push_back(std::make_unique<Skin>(std::move(name)));
    return *_skins.back();
}

const Skin* SkeletonData::FindSkin(std::string_view name) const {
    for (const auto& skin : _skins) {
        if (skin->Name() == name) {
            return skin.get();
        }
    }
    return nullptr;
}

Animation& SkeletonData::AddAnimation(Animation animation) {
    for (auto& existing : _animations) {
        // The replacement is assigned into the existing object, so pointers from an earlier
        // FindAnimation stay valid but now see the new contents.
        if (existing->Name() == animation.Name()) {
            *existing = std::move(animation);
            return *existing;
        }
    }
    _animations.push_back(std::make_unique<Animation>(std::move(animation)));
    return *_animations.back();
}

const Animation* SkeletonData::FindAnimation(std::string_view name) const {
    for (const auto& animation : _animations) {
        if (animation->Name() == name) {
            return animation.get();
        }
    }
    return nullptr;
}

int SkeletonData::FindBoneIndex(std::string_view name) const {
    for (std::size_t i = 0; i < bones.size(); ++i) {
        if (bones[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int SkeletonData::FindSlotIndex(std::string_view name) const {
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (slots[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void SkeletonData::Validate() const {
    // Throws, so checking stops at the first problem and later checks can rely on earlier ones.
    auto fail = [this](const std::string& what) {
        throw std::invalid_argument("skeleton '" + _name + "': " + what);
    };
    int boneCount = static_cast<int>(bones.size());
    int slotCount = static_cast<int>(slots.size());
    for (int i = 0; i < boneCount; ++i) {
        int parent = bones[static_cast<std::size_t>(i)].parentIndex;
        // Bone 0 can only have parent -1, while bone 2 may have -1, 0 or 1. This also rules out
        // cycles and self-parenting, and lets one forward pass compute the world transforms. More
        // than one root is accepted.
        if (parent >= i || parent < -1) {
            fail("bone '" + bones[static_cast<std::size_t>(i)].name +
                 "' must come after its parent; add parents first");
        }
    }
    for (const SlotData& slot : slots) {
        if (slot.boneIndex < 0 || slot.boneIndex >= boneCount) {
            fail("slot '" + slot.name + "' is on a bone that does not exist");
        }
    }
    for (const auto& animation : _animations) {
        for (const BoneTimeline& timeline : animation->boneTimelines) {
            if (timeline.boneIndex < 0 || timeline.boneIndex >= boneCount) {
                fail("animation '" + animation->Name() + "' keys a bone that does not exist");
            }
        }
        for (const SlotColorTimeline& timeline : animation->colorTimelines) {
            if (timeline.slotIndex < 0 || timeline.slotIndex >= slotCount) {
                fail("animation '" + animation->Name() + "' keys a slot that does not exist");
            }
        }
        for (const SlotAttachmentTimeline& timeline : animation->attachmentTimelines) {
            if (timeline.slotIndex < 0 || timeline.slotIndex >= slotCount) {
                fail("animation '" + animation->Name() + "' keys a slot that does not exist");
            }
        }
    }
}

}  // namespace engine
