#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace engine {

// How a key moves to the next one: straight interpolation, or holding its value until then.
enum class CurveType { Linear, Stepped };

// What a bone timeline changes, always relative to the setup pose: Translate adds (x, y) to the
// setup position, Rotate adds x degrees to the setup rotation, Scale multiplies the setup scale
// by (x, y).
enum class BoneProperty { Translate, Rotate, Scale };

struct BoneKey {
    float time = 0.0f;  // seconds from the animation's start
    float x = 0.0f;
    float y = 0.0f;
    CurveType curve = CurveType::Linear;
};

struct BoneTimeline {
    int boneIndex = 0;
    BoneProperty property = BoneProperty::Rotate;
    std::vector<BoneKey> keys;  // ascending time
};

struct ColorKey {
    float time = 0.0f;
    Color color = Color::White();  // replaces the slot's colour
    CurveType curve = CurveType::Linear;
};

struct SlotColorTimeline {
    int slotIndex = 0;
    std::vector<ColorKey> keys;
};

// Attachment keys always step; an empty name shows nothing.
struct AttachmentKey {
    float time = 0.0f;
    std::string attachmentName;
};

struct SlotAttachmentTimeline {
    int slotIndex = 0;
    std::vector<AttachmentKey> keys;
};

}  // namespace engine
