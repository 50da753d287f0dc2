#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "engine/anim/Animation.h"

namespace engine {

class TrackEntry;

// A multicast notification of a track entry. Handlers run on the main thread, in the order they
// were added, inside AnimationState::Update; a handler may set or clear animations on the
// state (the entry stays alive until the handlers return).
class TrackEntryEvent {
  public:
    using Handler = std::function<void(TrackEntry&)>;
    using HandlerId = std::uint64_t;

    HandlerId Add(Handler handler);
    void Remove(HandlerId id);
    TrackEntryEvent& operator+=(Handler handler) {
        Add(std::move(handler));
        return *this;
    }
    [[nodiscard]] bool Empty() const { return _handlers.empty(); }
    void Invoke(TrackEntry& entry) const;

  private:
    std::vector<std::pair<HandlerId, Handler>> _handlers;
    HandlerId _nextId = 1;
};

// One animation playing (or queued) on a track of an AnimationState. Times in seconds. The
// state owns its entries; a reference stays valid until the entry is replaced and its mix has
// ended, or its track is cleared; keep it for the call that got it. Main thread.
class TrackEntry {
  public:
    TrackEntry(const Animation& animation, int trackIndex, bool loop);

    [[nodiscard]] const Animation& GetAnimation() const { return *_animation; }
    [[nodiscard]] bool IsEmptyAnimation() const;
    [[nodiscard]] int TrackIndex() const { return _trackIndex; }

    [[nodiscard]] bool Loop() const { return _loop; }
    void SetLoop(bool loop) { _loop = loop; }
    // Seconds played since the entry started, scaled by its time scale.
    [[nodiscard]] float TrackTime() const { return _trackTime; }
    void SetTrackTime(float seconds) { _trackTime = seconds; }
    // Time within the animation: the track time wrapped into the duration when looping, else
    // held at the end.
    [[nodiscard]] float AnimationTime() const;
    // Multiplies the frame time added to the track time; 0 holds the pose.
    [[nodiscard]] float TimeScale() const { return _timeScale; }
    void SetTimeScale(float scale) { _timeScale = scale; }
    // Cross-fade from the entry this one replaced; 0 replaces it at once.
    [[nodiscard]] float MixDuration() const { return _mixDuration; }
    void SetMixDuration(float seconds) { _mixDuration = seconds; }
    [[nodiscard]] float MixTime() const { return _mixTime; }
    // For an entry queued behind another: the previous entry's track time at which this one
    // starts. For the first entry of an empty track: seconds left before it starts. 0 once it
    // runs.
    [[nodiscard]] float Delay() const { return _delay; }
    void SetDelay(float seconds) { _delay = seconds; }

    // Entry queued to follow this one, nullptr when none.
    [[nodiscard]] TrackEntry* Next() const { return _next.get(); }
    // Entry being faded out while this one fades in, nullptr when none.
    [[nodiscard]] TrackEntry* MixingFrom() const { return _mixingFrom.get(); }

    // Raised each time a loop of the animation completes; for an entry that does not loop, once
    // when its track time reaches the duration.
    TrackEntryEvent Complete;

  private:
    friend class AnimationState;

    const Animation* _animation;
    int _trackIndex;
    bool _loop;
    float _trackTime = 0.0f;
    float _timeScale = 1.0f;
    float _mixDuration = 0.0f;
    float _mixTime = 0.0f;
    float _delay = 0.0f;
    bool _completed = false;
    bool _applied = false;
    std::shared_ptr<TrackEntry> _next;
    std::shared_ptr<TrackEntry> _mixingFrom;
};

}  // namespace engine
