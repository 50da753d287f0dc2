#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/Bone.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/Slot.h"

namespace engine {

// One posable instance of a SkeletonData: bones, slots with their current attachments, a skin
// and a colour that tints everything. Changing the skin only changes where attachments are
// looked up: call SetSlotsToSetupPose (or apply an animation state) to show it. Main thread.
class Skeleton {
  public:
    // Starts in the setup pose with the default skin. Throws std::invalid_argument for null data.
    explicit Skeleton(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const SkeletonData& Data() const { return *_data; }
    [[nodiscard]] const std::shared_ptr<const SkeletonData>& SharedData() const { return _data; }

    [[nodiscard]] std::vector<Bone>& Bones() { return _bones; }
    [[nodiscard]] const std::vector<Bone>& Bones() const { return _bones; }
    [[nodiscard]] std::vector<Slot>& Slots() { return _slots; }
    [[nodiscard]] const std::vector<Slot>& Slots() const { return _slots; }
    [[nodiscard]] Bone* FindBone(std::string_view name);
    [[nodiscard]] Slot* FindSlot(std::string_view name);

    // Throws std::invalid_argument, listing the skins there are, when the data has no such skin.
    void SetSkin(std::string_view skinName);
    // nullptr: the default skin only.
    void SetSkin(const Skin* skin) { _skin = skin; }
    [[nodiscard]] const Skin* GetSkin() const { return _skin; }

    void SetToSetupPose();
    void SetBonesToSetupPose();
    // Setup colours and setup attachments, the latter looked up in the current skin.
    void SetSlotsToSetupPose();

    // The named attachment of a slot in the current skin, else in the default skin.
    [[nodiscard]] const Attachment* GetAttachment(int slotIndex, std::string_view name) const;
    // Shows the named attachment in the slot; an empty or unknown name shows nothing.
    void SetAttachment(int slotIndex, std::string_view name);

    // Computes every bone's world transform (skeleton space) from the local poses.
    void UpdateWorldTransform();

    [[nodiscard]] Color GetColor() const { return _color; }
    void SetColor(Color color) { _color = color; }

  private:
    std::shared_ptr<const SkeletonData> _data;
    std::vector<Bone> _bones;
    std::vector<Slot> _slots;
    const Skin* _skin = nullptr;
    Color _color = Color::White();
};

}  // namespace engine
