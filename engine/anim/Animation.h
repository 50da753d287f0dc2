#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/anim/PoseMask.h"
#include "engine/anim/Timeline.h"

namespace engine {

class Skeleton;

// A named set of keyed timelines over `duration` seconds. Main thread.
class Animation {
  public:
    Animation(std::string name, float duration) : _name(std::move(name)), _duration(duration) {}

    // The shared animation with no keys that tracks mix out to ("<empty>", duration 0).
    [[nodiscard]] static const Animation& Empty();

    [[nodiscard]] const std::string& Name() const { return _name; }
    // Seconds; 0 for the empty animation.
    [[nodiscard]] float Duration() const { return _duration; }
    void SetDuration(float seconds) { _duration = seconds; }

    std::vector<BoneTimeline> boneTimelines;
    std::vector<SlotColorTimeline> colorTimelines;
    std::vector<SlotAttachmentTimeline> attachmentTimelines;

    // Moves every keyed value of `skeleton` a fraction `alpha` (0..1) of the way from its current
    // value to this animation's value at `time` seconds (wrapped into the duration when `loop`).
    // Attachment keys switch when alpha > 0. Timelines naming a bone or slot the skeleton lacks
    // are skipped.
    void Apply(Skeleton& skeleton, float time, bool loop, float alpha) const;

    // The bones and slot colours this animation keys, sized for `boneCount`/`slotCount`.
    [[nodiscard]] PoseMask Keys(std::size_t boneCount, std::size_t slotCount) const;

  private:
    std::string _name;
    float _duration = 0.0f;
};

}  // namespace engine
