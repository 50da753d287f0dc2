#pragma once

#include <memory>
#include <string_view>
#include <vector>

#include "engine/anim/PoseMask.h"
#include "engine/anim/SkeletonData.h"
#include "engine/anim/TrackEntry.h"

namespace engine {

class Skeleton;

// Plays animations of one SkeletonData on numbered tracks (higher tracks are applied over lower
// ones). Setting an animation on a busy track cross-fades from the old entry over the new
// entry's mix duration; the empty animation fades the track back to the setup pose. Update
// advances time (seconds); Apply poses a skeleton. Main thread.
class AnimationState {
  public:
    // Tracks are numbered 0 .. MaxTracks - 1.
    static constexpr int MaxTracks = 32;

    // Throws std::invalid_argument for null data.
    explicit AnimationState(std::shared_ptr<const SkeletonData> data);

    [[nodiscard]] const SkeletonData& Data() const { return *_data; }

    // Mix duration given to new entries (seconds); 0 by default.
    [[nodiscard]] float DefaultMix() const { return _defaultMix; }
    void SetDefaultMix(float seconds) { _defaultMix = seconds; }
    // Multiplies every Update's time.
    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }

    // Plays the animation now, dropping whatever was queued on the track. Throws
    // std::invalid_argument, listing the animations there are, for an unknown name, and
    // std::out_of_range for a track outside 0 .. MaxTracks - 1.
    TrackEntry& SetAnimation(int track, std::string_view animationName, bool loop);
    TrackEntry& SetAnimation(int track, const Animation& animation, bool loop);
    // Queues the animation after the track's last entry (or plays it on an empty track after
    // `delay` seconds). delay > 0: seconds after the previous entry starts; delay <= 0: when the
    // previous entry's first run ends, plus delay, minus the new entry's mix duration.
    TrackEntry& AddAnimation(int track, std::string_view animationName, bool loop, float delay);
    TrackEntry& AddAnimation(int track, const Animation& animation, bool loop, float delay);
    // Fades the track out to the setup pose over `mixDuration` seconds; the track is empty
    // afterwards.
    TrackEntry& SetEmptyAnimation(int track, float mixDuration);
    TrackEntry& AddEmptyAnimation(int track, float mixDuration, float delay);
    // SetEmptyAnimation on every track that plays something.
    void SetEmptyAnimations(float mixDuration);
    // Ends tracks at once, without a fade or Complete.
    void ClearTrack(int track);
    void ClearTracks();

    // The entry playing on the track, nullptr when none (or the track does not exist).
    [[nodiscard]] TrackEntry* GetCurrent(int track) const;
    // One past the highest track ever used.
    [[nodiscard]] int TrackCount() const { return static_cast<int>(_tracks.size()); }

    // Advances every track by `deltaSeconds` times TimeScale(): starts queued entries, ends
    // finished mixes, raises Complete.
    void Update(float deltaSeconds);
    // Poses the skeleton from its setup pose with every track, lowest first. Returns false when
    // no track played anything.
    bool Apply(Skeleton& skeleton);

  private:
    std::shared_ptr<TrackEntry>& TrackAt(int track);
    const Animation& FindAnimationOrThrow(std::string_view name) const;
    std::shared_ptr<TrackEntry> NewEntry(int track, const Animation& animation, bool loop);
    void SetCurrent(int track, std::shared_ptr<TrackEntry> entry);
    void UpdateMixingFrom(TrackEntry& entry, float deltaSeconds);
    PoseMask ApplyEntry(Skeleton& skeleton, TrackEntry& entry);

    std::shared_ptr<const SkeletonData> _data;
    std::vector<std::shared_ptr<TrackEntry>> _tracks;
    float _defaultMix = 0.0f;
    float _timeScale = 1.0f;
};

}  // namespace engine
