/*
 * Assembles skeleton data step by step, turning names into indices as parts are added and throwing
 * std::invalid_argument when a needed name is missing or a new one is taken. That fixes the order
 * of calls: parents before children, bones before their slots, and slots before attachments or
 * keys that name them. StartAnimation adds an animation and returns an object whose chained calls
 * key it. Build validates the result and gives it away, which ends the builder's use.
 */
#include "engine/anim/SkeletonDataBuilder.h"

#include <stdexcept>

namespace engine {

namespace {

// Never returns, so code after a failed check can rely on the index it tested. The message has the
// same form as those from Validate.
[[noreturn]] void Fail(const SkeletonData& data, const std::string& what) {
    throw std::invalid_argument("skeleton '" + data.Name() + "': " + what);
}

}  // namespace

SkeletonDataBuilder::SkeletonDataBuilder(std::string name)
    : _data(std::make_unique<SkeletonData>(std::move(name))) {}

SkeletonDataBuilder& SkeletonDataBuilder::Bone(std::string name, std::string_view parent, float x,
                                               float y, float rotation, float scaleX,
                                               float scaleY) {
    // Names are the lookup keys, and a search stops at the first match, so a second bone of the
    // same name could not be reached.
    if (_data->FindBoneIndex(name) >= 0) {
        Fail(*_data, "bone '" + name + "' is added twice");
    }
    int parentIndex = -1;
    // An empty parent name makes a root, with index -1.
    if (!parent.empty()) {
        parentIndex = _data->FindBoneIndex(parent);
        if (parentIndex < 0) {
            Fail(*_data, "bone '" + name + "' names parent '" + std::string(parent) +
                             "', which is not added yet; add parents first");
        }
    }
    // The parent was found among the bones already stored, so its index is below the new one:
    // after a root at 0, its first child is stored at 1 with parent 0. The name is moved only now,
    // because the messages above still need it.
    _data->bones.push_back({std::move(name), parentIndex, x, y, rotation, scaleX, scaleY});
    return *this;
}

SkeletonDataBuilder& SkeletonDataBuilder::Slot(std::string name, std::string_view bone,
                                               std::string_view attachment, Color color) {
    if (_data->FindSlotIndex(name) >= 0) {
        Fail(*_data, "slot '" + name + "' is added twice");
    }
    // Unlike a bone's parent, a slot's bone is not optional; an index of -1 is refused.
    int boneIndex = _data->FindBoneIndex(bone);
    if (boneIndex < 0) {
        Fail(*_data,
             "slot '" + name + "' is on bone '" + std::string(bone) + "', which is not added yet");
    }
    // The attachment is kept as a name and not checked here, so Attach may supply it afterwards. A
    // skeleton looks it up when it sets its slots to the setup pose.
    _data->slots.push_back({std::move(name), boneIndex, color, std::string(attachment)});
    return *this;
}

int SkeletonDataBuilder::SlotIndexOrThrow(std::string_view slot) const {
    int index = _data->FindSlotIndex(slot);
    if (index < 0) {
        Fail(*_data, "there is no slot '" + std::string(slot) + "'; add it first");
    }
    return index;
}

SkeletonDataBuilder& SkeletonDataBuilder::Attach(std::string_view slot, Attachment attachment) {
    return Attach(SkeletonData::DefaultSkinName, slot, std::move(attachment));
}

SkeletonDataBuilder& SkeletonDataBuilder::Attach(std::string_view skin, std::string_view slot,
                                                 Attachment attachment) {
    // Resolved before AddSkin, so that an unknown slot throws without leaving a new, empty skin
    // behind.
    int slotIndex = SlotIndexOrThrow(slot);
    _data->AddSkin(std::string(skin)).SetAttachment(slotIndex, std::move(attachment));
    return *this;
}

SkeletonDataBuilder::AnimationKeys SkeletonDataBuilder::StartAnimation(std::string name,
                                                                       float duration) {
    // AddAnimation would silently replace an animation of the same name, so a repeat is refused
    // before it is called.
    if (_data->FindAnimation(name)) {
        Fail(*_data, "animation '" + name + "' is added twice");
    }
    engine::Animation& animation =
        _data->AddAnimation(engine::Animation(std::move(name), duration));
    // Passes on the stored animation that AddAnimation returned. It lives behind its own pointer,
    // so starting further animations does not move it.
    return AnimationKeys(*_data, animation);
}

std::shared_ptr<const SkeletonData> SkeletonDataBuilder::Build() {
    // A successful Build leaves the pointer null, which is how a second call is recognised. The
    // other methods use the pointer without this test, so they must not be called after Build.
    if (!_data) {
        throw std::logic_error("SkeletonDataBuilder::Build was already called; make a new builder");
    }
    // Validated before the handover: if this throws, the builder still owns the data. It also
    // covers bones and slots that were written without going through the checks above.
    _data->Validate();
    // Ownership moves from the unique pointer to the shared one without copying the data, and from
    // here on callers see it as const.
    std::shared_ptr<const SkeletonData> built = std::move(_data);
    return built;
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Bone(
    std::string_view bone, BoneProperty property, std::vector<BoneKey> keys) {
    int boneIndex = _data.FindBoneIndex(bone);
    if (boneIndex < 0) {
        Fail(_data, "animation '" + _animation.Name() + "' keys bone '" + std::string(bone) +
                        "', which does not exist");
    }
    // Each call appends a timeline of its own, even for a bone and property already keyed; nothing
    // is merged. Rotate, Translate and Scale all end here and differ only in the property.
    _animation.boneTimelines.push_back({boneIndex, property, std::move(keys)});
    return *this;
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Rotate(
    std::string_view bone, std::vector<BoneKey> keys) {
    return Bone(bone, BoneProperty::Rotate, std::move(keys));
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Translate(
    std::string_view bone, std::vector<BoneKey> keys) {
    return Bone(bone, BoneProperty::Translate, std::move(keys));
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Scale(
    std::string_view bone, std::vector<BoneKey> keys) {
    return Bone(bone, BoneProperty::Scale, std::move(keys));
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Tint(
    std::string_view slot, std::vector<ColorKey> keys) {
    // Tint and Show key slots, not bones, so the name is looked up among the slots; a bone of the
    // same name does not count.
    int slotIndex = _data.FindSlotIndex(slot);
    if (slotIndex < 0) {
        Fail(_data, "animation '" + _animation.Name() + "' tints slot '" + std::string(slot) +
                        "', which does not exist");
    }
    _animation.colorTimelines.push_back({slotIndex, std::move(keys)});
    return *this;
}

SkeletonDataBuilder::AnimationKeys& SkeletonDataBuilder::AnimationKeys::Show(
    std::string_view slot, std::vector<AttachmentKey> keys) {
    int slotIndex = _data.FindSlotIndex(slot);
    if (slotIndex < 0) {
        Fail(_data, "animation '" + _animation.Name() + "' switches slot '" + std::string(slot) +
                        "', which does not exist");
    }
    // The keys are stored as given, and the attachments they name are not looked up here.
    _animation.attachmentTimelines.push_back({slotIndex, std::move(keys)});
    return *this;
}

Attachment SkeletonDataBuilder::Rectangle(std::string name, Vector2 size, Color color,
                                          Vector2 offset) {
    Attachment attachment;
    attachment.name = std::move(name);
    attachment.shape = AttachmentShape::Rectangle;
    attachment.size = size;
    attachment.color = color;
    // The offset moves the attachment's origin relative to the bone; rotation and scale keep their
    // defaults of 0 and 1.
    attachment.x = offset.x;
    attachment.y = offset.y;
    return attachment;
}

Attachment SkeletonDataBuilder::RoundedRectangle(std::string name, Vector2 size, float cornerRadius,
                                                 Color color, Vector2 offset) {
    // Takes name, size, colour and offset from Rectangle, then overrides the shape, so a change to
    // Rectangle also affects this and Ellipse.
    Attachment attachment = Rectangle(std::move(name), size, color, offset);
    attachment.shape = AttachmentShape::RoundedRectangle;
    attachment.cornerRadius = cornerRadius;
    return attachment;
}

Attachment SkeletonDataBuilder::Ellipse(std::string name, Vector2 size, Color color,
                                        Vector2 offset) {
    Attachment attachment = Rectangle(std::move(name), size, color, offset);
    attachment.shape = AttachmentShape::Ellipse;
    return attachment;
}

Attachment SkeletonDataBuilder::Polygon(std::string name, std::vector<Vector2> points,
                                        Color color) {
    // There is no size or offset parameter: the points alone place the polygon, and the other
    // fields keep their defaults.
    Attachment attachment;
    attachment.name = std::move(name);
    attachment.shape = AttachmentShape::Polygon;
    attachment.points = std::move(points);
    attachment.color = color;
    return attachment;
}

Attachment SkeletonDataBuilder::SpriteAttachment(std::string name, const Sprite& sprite,
                                                 Vector2 size, Vector2 offset) {
    Attachment attachment;
    attachment.name = std::move(name);
    attachment.shape = AttachmentShape::Sprite;
    attachment.sprite = sprite;
    // Only a size of exactly zero in both directions selects the sprite's own world size; (2, 0)
    // is taken as given. The colour stays at its default white.
    attachment.size = (size.x == 0.0f && size.y == 0.0f) ? sprite.WorldSize() : size;
    attachment.x = offset.x;
    attachment.y = offset.y;
    return attachment;
}

}  // namespace engine
