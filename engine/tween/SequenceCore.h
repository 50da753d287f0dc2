#pragma once

#include <functional>
#include <vector>

#include "engine/tween/TweenCore.h"

namespace engine {

// Internal: a timeline of tweens and callbacks placed at times (seconds from its start). It
// moves its tweens' playheads itself; the manager only advances the sequence. Main thread only.
class SequenceCore final : public TweenCore {
  public:
    SequenceCore() { ease = Ease::Linear; }

    // Places a tween (which becomes nested) or a callback at `at` seconds; the timeline grows
    // to cover it. Only before the sequence starts.
    void AddTween(double at, TweenCore& tween);
    void AddCallback(double at, std::function<void()> callback);
    // Grows the timeline by empty time.
    void AddInterval(double seconds);

    // End of the timeline so far: where Append places the next item.
    [[nodiscard]] double Length() const { return _length; }
    // Where the last appended item starts: where Join places the next one.
    [[nodiscard]] double LastAppendStart() const { return _lastAppendStart; }
    void SetLastAppendStart(double at) { _lastAppendStart = at; }

    [[nodiscard]] double LoopDuration() const override { return _length; }
    [[nodiscard]] bool TargetsAlive() const override;
    void CollectChildren(std::vector<TweenCore*>& out) const override;

  protected:
    void Startup() override;
    void Apply(std::int64_t loopIndex, double local, double t, bool backward) override;
    void Ended(bool silently) override;

  private:
    struct Item {
        double at = 0.0;
        TweenCore* tween = nullptr;  // owned by the manager; freed with this sequence
        std::function<void()> callback;
    };

    // Moves the playhead to s, firing the callbacks it passes, tweens in timeline direction.
    void MoveTo(double s);
    // Puts every tween at s without callbacks: a restarting loop goes back to its start.
    void Jump(double s);

    std::vector<Item> _items;
    double _length = 0.0;
    double _lastAppendStart = 0.0;
    double _cursor = -1.0;  // before the start, so callbacks at 0 fire
    std::int64_t _cursorLoop = -1;
    bool _cursorBackward = false;
};

}  // namespace engine
