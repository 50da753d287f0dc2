/*
 * Builds a posable instance over shared skeleton data and turns its local poses into world
 * transforms. Bones and slots are parallel to the data's arrays, so one index serves both. Slots
 * hold attachments already looked up by name through the current skin and then the default one.
 * After local poses change, UpdateWorldTransform must run before the world transforms are read.
 */
#include "engine/anim/Skeleton.h"

#include <stdexcept>
#include <string>

namespace engine {

Skeleton::Skeleton(std::shared_ptr<const SkeletonData> data) : _data(std::move(data)) {
    if (!_data) {
        throw std::invalid_argument("Skeleton needs skeleton data; build one first");
    }
    // Checked before anything is built, because the code below indexes by parent without further
    // checks.
    _data->Validate();
    _bones.reserve(_data->bones.size());
    for (const BoneData& boneData : _data->bones) {
        Bone bone;
        // Points into the shared data, which _data keeps alive; the data's bone and slot vectors
        // must not be resized while a skeleton uses them.
        bone.data = &boneData;
        bone.parentIndex = boneData.parentIndex;
        _bones.push_back(bone);
    }
    _slots.reserve(_data->slots.size());
    for (const SlotData& slotData : _data->slots) {
        Slot slot;
        slot.data = &slotData;
        _slots.push_back(slot);
    }
    // The pose must be set first, since the world transforms are computed from it.
    SetToSetupPose();
    UpdateWorldTransform();
}

Bone* Skeleton::FindBone(std::string_view name) {
    int index = _data->FindBoneIndex(name);
    return index < 0 ? nullptr : &_bones[static_cast<std::size_t>(index)];
}

Slot* Skeleton::FindSlot(std::string_view name) {
    int index = _data->FindSlotIndex(name);
    return index < 0 ? nullptr : &_slots[static_cast<std::size_t>(index)];
}

void Skeleton::SetSkin(std::string_view skinName) {
    const Skin* skin = _data->FindSkin(skinName);
    if (!skin) {
        std::string known;
        for (const auto& each : _data->Skins()) {
            known += (known.empty() ? "" : ", ") + each->Name();
        }
        throw std::invalid_argument("skeleton '" + _data->Name() + "' has no skin '" +
                                    std::string(skinName) + "'; its skins are: " + known);
    }
    _skin = skin;
}

void Skeleton::SetToSetupPose() {
    SetBonesToSetupPose();
    SetSlotsToSetupPose();
}

void Skeleton::SetBonesToSetupPose() {
    for (Bone& bone : _bones) {
        bone.SetToSetupPose();
    }
}

void Skeleton::SetSlotsToSetupPose() {
    for (std::size_t i = 0; i < _slots.size(); ++i) {
        _slots[i].color = _slots[i].data->color;
        // Looked up again by name on each call, which is how a newly set skin reaches the slots.
        SetAttachment(static_cast<int>(i), _slots[i].data->attachmentName);
    }
}

const Attachment* Skeleton::GetAttachment(int slotIndex, std::string_view name) const {
    if (name.empty()) {
        return nullptr;
    }
    if (_skin) {
        if (const Attachment* found = _skin->GetAttachment(slotIndex, name)) {
            return found;
        }
    }
    // Reached with no skin set, or when the skin lacks this name, so a skin need only hold what
    // differs from the default.
    return _data->DefaultSkin().GetAttachment(slotIndex, name);
}

void Skeleton::SetAttachment(int slotIndex, std::string_view name) {
    if (slotIndex < 0 || static_cast<std::size_t>(slotIndex) >= _slots.size()) {
        return;
    }
    _slots[static_cast<std::size_t>(slotIndex)].attachment = GetAttachment(slotIndex, name);
}

void Skeleton::UpdateWorldTransform() {
    for (Bone& bone : _bones) {
        // The product applies the bone's own transform first and its parent's after, carrying the
        // result down from the root.
        Affine2 local = bone.LocalTransform();
        // Parents come first (SkeletonData::Validate), so theirs is already up to date.
        bone.world = bone.parentIndex < 0
                         ? local
                         : _bones[static_cast<std::size_t>(bone.parentIndex)].world * local;
    }
}

}  // namespace engine
