#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/Animation.h"
#include "engine/anim/BoneData.h"
#include "engine/anim/Skin.h"
#include "engine/anim/SlotData.h"

namespace engine {

// The authored, shared part of a skeleton: bones, slots, skins and animations. Skeletons and
// animation states share one SkeletonData by std::shared_ptr<const SkeletonData>; build it with
// SkeletonDataBuilder (or fill it and call Validate) before sharing it. Main thread.
class SkeletonData {
  public:
    // The skin consulted after the skeleton's own skin.
    static constexpr std::string_view DefaultSkinName = "default";

    explicit SkeletonData(std::string name = {});

    [[nodiscard]] const std::string& Name() const { return _name; }

    std::vector<BoneData> bones;
    std::vector<SlotData> slots;

    // Adds a skin, or returns the one already named so.
    Skin& AddSkin(std::string name);
    [[nodiscard]] const Skin* FindSkin(std::string_view name) const;
    [[nodiscard]] const Skin& DefaultSkin() const { return *_skins.front(); }
    [[nodiscard]] Skin& DefaultSkin() { return *_skins.front(); }
    [[nodiscard]] const std::vector<std::unique_ptr<Skin>>& Skins() const { return _skins; }

    // Adds an animation, replacing one of the same name.
    Animation& AddAnimation(Animation animation);
    [[nodiscard]] const Animation* FindAnimation(std::string_view name) const;
    [[nodiscard]] const std::vector<std::unique_ptr<Animation>>& Animations() const {
        return _animations;
    }

    // -1 when there is none of that name.
    [[nodiscard]] int FindBoneIndex(std::string_view name) const;
    [[nodiscard]] int FindSlotIndex(std::string_view name) const;

    // Throws std::invalid_argument naming the first broken reference: a parent that does not
    // come before its bone, a slot on a missing bone, a timeline on a missing bone or slot.
    void Validate() const;

  private:
    std::string _name;
    std::vector<std::unique_ptr<Skin>> _skins;  // [0] is the default skin
    std::vector<std::unique_ptr<Animation>> _animations;
};

}  // namespace engine
