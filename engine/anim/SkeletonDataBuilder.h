#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/anim/SkeletonData.h"

namespace engine {

// Builds skeleton data in code: bones, slots, skins of sprites or shapes, animations. Content
// draws its characters with it; tests make small fixtures. Names are checked as they are used:
// an unknown bone, slot or a duplicate name throws std::invalid_argument at that call. Units as
// in BoneData; times in seconds. Main thread.
//
//   auto data = SkeletonDataBuilder("singer")
//                   .Bone("root")
//                   .Bone("head", "root", 0, 2)
//                   .Slot("face", "head", "face")
//                   .Attach("face", SkeletonDataBuilder::Ellipse("face", {1, 1}, Color::Gray()))
//                   .Animation("nod", 1.0f, [](auto& a) { a.Rotate("head", {{0, 0}, {1, 30}}); })
//                   .Build();
class SkeletonDataBuilder {
  public:
    // Keys animations by bone and slot name; made by Animation().
    class AnimationKeys {
      public:
        // Keys are {time, value} or {time, x, y, curve}: degrees added to the setup rotation.
        AnimationKeys& Rotate(std::string_view bone, std::vector<BoneKey> keys);
        // Offsets added to the setup position.
        AnimationKeys& Translate(std::string_view bone, std::vector<BoneKey> keys);
        // Factors of the setup scale.
        AnimationKeys& Scale(std::string_view bone, std::vector<BoneKey> keys);
        AnimationKeys& Tint(std::string_view slot, std::vector<ColorKey> keys);
        AnimationKeys& Show(std::string_view slot, std::vector<AttachmentKey> keys);

      private:
        friend class SkeletonDataBuilder;
        AnimationKeys(SkeletonData& data, engine::Animation& animation)
            : _data(data), _animation(animation) {}
        AnimationKeys& Bone(std::string_view bone, BoneProperty property,
                            std::vector<BoneKey> keys);

        SkeletonData& _data;
        engine::Animation& _animation;
    };

    explicit SkeletonDataBuilder(std::string name);

    // `parent` empty: a root bone.
    SkeletonDataBuilder& Bone(std::string name, std::string_view parent = {}, float x = 0.0f,
                              float y = 0.0f, float rotation = 0.0f, float scaleX = 1.0f,
                              float scaleY = 1.0f);
    // Slots draw in the order they are added. `attachment` is the setup attachment's name.
    SkeletonDataBuilder& Slot(std::string name, std::string_view bone,
                              std::string_view attachment = {}, Color color = Color::White());
    // Puts an attachment into the default skin, or into the named skin (made on first use).
    SkeletonDataBuilder& Attach(std::string_view slot, Attachment attachment);
    SkeletonDataBuilder& Attach(std::string_view skin, std::string_view slot,
                                Attachment attachment);
    // Adds an animation and lets `keys` fill it.
    template <class Fill>
    SkeletonDataBuilder& Animation(std::string name, float duration, Fill&& keys) {
        AnimationKeys builder = StartAnimation(std::move(name), duration);
        keys(builder);
        return *this;
    }

    // The finished data; the builder is empty afterwards. Throws std::invalid_argument when the
    // data is inconsistent (see SkeletonData::Validate).
    [[nodiscard]] std::shared_ptr<const SkeletonData> Build();

    // Attachment makers; `offset` places the shape's centre relative to its bone.
    static Attachment Rectangle(std::string name, Vector2 size, Color color, Vector2 offset = {});
    static Attachment RoundedRectangle(std::string name, Vector2 size, float cornerRadius,
                                       Color color, Vector2 offset = {});
    static Attachment Ellipse(std::string name, Vector2 size, Color color, Vector2 offset = {});
    // Points relative to the bone, convex, either winding.
    static Attachment Polygon(std::string name, std::vector<Vector2> points, Color color);
    // `size` zero: the sprite's own world size.
    static Attachment SpriteAttachment(std::string name, const Sprite& sprite, Vector2 size = {},
                                       Vector2 offset = {});

  private:
    AnimationKeys StartAnimation(std::string name, float duration);
    int SlotIndexOrThrow(std::string_view slot) const;

    std::unique_ptr<SkeletonData> _data;
};

}  // namespace engine
