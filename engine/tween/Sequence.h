#pragma once

#include <functional>

#include "engine/tween/TweenControls.h"
#include "engine/tween/TweenHandle.h"

namespace engine {

// Handle to a timeline of tweens and callbacks, made by Tween::NewSequence(). Build it in the
// code that made it: it starts with the next tween update and cannot be changed after that. A
// tween added to a sequence belongs to it: its own Kill/Pause/Play do nothing, control the
// sequence instead. An empty sequence completes on its first update. Loops repeat the whole
// timeline (Incremental counts as Restart). Tweens inside run on the sequence's clock (game or
// real time) and may not be speed-based. Main thread only; times in seconds.
class Sequence : public TweenControls<Sequence> {
  public:
    Sequence() = default;

    // Adds the tween at the current end of the timeline.
    Sequence Append(TweenHandle tween) const;
    // Adds the tween to start with the item appended (or joined) last.
    Sequence Join(TweenHandle tween) const;
    // Adds the tween at `atSeconds` from the start, whatever else is there.
    Sequence Insert(float atSeconds, TweenHandle tween) const;
    // Adds empty time at the end.
    Sequence AppendInterval(float seconds) const;
    // Runs `callback` when the playhead reaches the current end / `atSeconds`.
    Sequence AppendCallback(std::function<void()> callback) const;
    Sequence InsertCallback(float atSeconds, std::function<void()> callback) const;

    // Length of the timeline so far (one loop, no delay).
    [[nodiscard]] float Length() const;

  private:
    friend class Tween;
    explicit Sequence(TweenId id) : TweenControls(id) {}
};

}  // namespace engine
