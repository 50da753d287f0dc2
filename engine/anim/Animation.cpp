/*
 * Evaluates keyed timelines at one moment and blends the result into a skeleton's current pose.
 * Apply finds the keys around the time, interpolates between them, and moves bones and slots
 * toward that value by alpha, so a partial alpha on an already posed skeleton gives a cross-fade.
 * Bone keys are relative to the setup pose, while slot colours are absolute. Keys reports which
 * bones and colours the timelines touch, so that a caller can treat the others separately.
 */
#include "engine/anim/Animation.h"

#include <cmath>

#include "engine/anim/Skeleton.h"

namespace engine {

namespace {

float LerpValue(float from, float to, float t) {
    return from + (to - from) * t;
}

// Index of the last key at or before `time`; -1 before the first key.
template <class Key>
int KeyBefore(const std::vector<Key>& keys, float time) {
    // Relies on keys sorted by ascending time, since the scan stops at the first later key. Keys
    // at 0, 1 and 1 give index 2 at time 1, so the last of several keys sharing a time wins.
    int found = -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
        if (keys[i].time <= time) {
            found = static_cast<int>(i);
        } else {
            break;
        }
    }
    return found;
}

// Fraction of the way from key i to key i + 1 at `time`, 0 for stepped keys.
template <class Key>
float Progress(const std::vector<Key>& keys, int i, float time) {
    // Needs a key after i, which both samplers ensure by returning the last key's value first.
    // Keys at 1 and 3 give 0.25 at time 1.5.
    const Key& from = keys[static_cast<std::size_t>(i)];
    const Key& to = keys[static_cast<std::size_t>(i) + 1];
    if (from.curve == CurveType::Stepped || to.time <= from.time) {
        return 0.0f;
    }
    return (time - from.time) / (to.time - from.time);
}

// Holds the first key's value before it and the last key's value from it onward, with no
// extrapolation. `keys` must not be empty, which Apply checks.
Vector2 SampleBone(const std::vector<BoneKey>& keys, float time) {
    int i = KeyBefore(keys, time);
    if (i < 0) {
        return {keys.front().x, keys.front().y};
    }
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) {
        return {keys.back().x, keys.back().y};
    }
    float t = Progress(keys, i, time);
    const BoneKey& a = keys[static_cast<std::size_t>(i)];
    const BoneKey& b = keys[static_cast<std::size_t>(i) + 1];
    return {LerpValue(a.x, b.x, t), LerpValue(a.y, b.y, t)};
}

Color LerpColor(Color a, Color b, float t) {
    return {LerpValue(a.r, b.r, t), LerpValue(a.g, b.g, t), LerpValue(a.b, b.b, t),
            LerpValue(a.a, b.a, t)};
}

Color SampleColor(const std::vector<ColorKey>& keys, float time) {
    int i = KeyBefore(keys, time);
    if (i < 0) {
        return keys.front().color;
    }
    if (static_cast<std::size_t>(i) + 1 >= keys.size()) {
        return keys.back().color;
    }
    return LerpColor(keys[static_cast<std::size_t>(i)].color,
                     keys[static_cast<std::size_t>(i) + 1].color, Progress(keys, i, time));
}

}  // namespace

const Animation& Animation::Empty() {
    static const Animation empty("<empty>", 0.0f);
    return empty;
}

void Animation::Apply(Skeleton& skeleton, float time, bool loop, float alpha) const {
    // fmod keeps the sign of the time, so a negative remainder is shifted up: with a duration of
    // 2, time 5 becomes 1 and time -0.5 becomes 1.5.
    if (loop && _duration > 0.0f) {
        time = std::fmod(time, _duration);
        if (time < 0.0f) {
            time += _duration;
        }
    }
    auto& bones = skeleton.Bones();
    for (const BoneTimeline& timeline : boneTimelines) {
        if (timeline.keys.empty() || timeline.boneIndex < 0 ||
            static_cast<std::size_t>(timeline.boneIndex) >= bones.size()) {
            continue;
        }
        Bone& bone = bones[static_cast<std::size_t>(timeline.boneIndex)];
        const BoneData& setup = *bone.data;
        Vector2 value = SampleBone(timeline.keys, time);
        // Translation and rotation keys add to the setup pose, so 0 changes nothing; scale keys
        // multiply it, so 1 changes nothing. Rotation reads only the key's x.
        switch (timeline.property) {
            case BoneProperty::Translate:
                bone.x = LerpValue(bone.x, setup.x + value.x, alpha);
                bone.y = LerpValue(bone.y, setup.y + value.y, alpha);
                break;
            case BoneProperty::Rotate:
                bone.rotation = LerpValue(bone.rotation, setup.rotation + value.x, alpha);
                break;
            case BoneProperty::Scale:
                bone.scaleX = LerpValue(bone.scaleX, setup.scaleX * value.x, alpha);
                bone.scaleY = LerpValue(bone.scaleY, setup.scaleY * value.y, alpha);
                break;
        }
    }
    auto& slots = skeleton.Slots();
    for (const SlotColorTimeline& timeline : colorTimelines) {
        if (timeline.keys.empty() || timeline.slotIndex < 0 ||
            static_cast<std::size_t>(timeline.slotIndex) >= slots.size()) {
            continue;
        }
        Slot& slot = slots[static_cast<std::size_t>(timeline.slotIndex)];
        slot.color = LerpColor(slot.color, SampleColor(timeline.keys, time), alpha);
    }
    // Attachments switch instead of blending, so an entry at the very start of its mix leaves the
    // previous ones in place.
    if (alpha <= 0.0f) {
        return;
    }
    for (const SlotAttachmentTimeline& timeline : attachmentTimelines) {
        if (timeline.keys.empty() || timeline.slotIndex < 0 ||
            static_cast<std::size_t>(timeline.slotIndex) >= slots.size()) {
            continue;
        }
        int i = KeyBefore(timeline.keys, time);
        const AttachmentKey& key = timeline.keys[static_cast<std::size_t>(i < 0 ? 0 : i)];
        skeleton.SetAttachment(timeline.slotIndex, key.attachmentName);
    }
}

// Out-of-range indices are skipped as in Apply. Attachment timelines are not reported.
PoseMask Animation::Keys(std::size_t boneCount, std::size_t slotCount) const {
    PoseMask mask;
    mask.bones.assign(boneCount, false);
    mask.slotColors.assign(slotCount, false);
    for (const BoneTimeline& timeline : boneTimelines) {
        if (timeline.boneIndex >= 0 && static_cast<std::size_t>(timeline.boneIndex) < boneCount) {
            mask.bones[static_cast<std::size_t>(timeline.boneIndex)] = true;
        }
    }
    for (const SlotColorTimeline& timeline : colorTimelines) {
        if (timeline.slotIndex >= 0 && static_cast<std::size_t>(timeline.slotIndex) < slotCount) {
            mask.slotColors[static_cast<std::size_t>(timeline.slotIndex)] = true;
        }
    }
    return mask;
}

}  // namespace engine
