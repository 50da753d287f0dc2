#pragma once

#include <cstdint>
#include <functional>

#include "engine/tween/Ease.h"
#include "engine/tween/LoopType.h"

namespace engine {

class Object;
class TweenCore;

// Identifies one tween; slot 0 is never used, so a default id is none.
struct TweenId {
    std::uint32_t slot = 0;
    std::uint32_t serial = 0;
    constexpr bool operator==(const TweenId&) const = default;
};

// Settings and controls shared by TweenHandle and Sequence. A handle is a small value that
// goes stale safely: once its tween has completed or was killed, every call on it does nothing
// and queries answer "not active". Setters return the handle for chaining. Main thread only;
// times in seconds.
template <class Self>
class TweenControls {
  public:
    // Curve of the progress; new tweens use TweenManager's default (OutQuad unless changed),
    // sequences Linear.
    Self SetEase(Ease ease) const;
    // Seconds to wait before the first loop; the start value is read when the wait is over.
    Self SetDelay(float seconds) const;
    // loops < 0 repeat forever; 0 and 1 play once. Before the tween starts.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // Runs on real time (ignores the time scale, keeps going at 0) instead of game time.
    Self SetRealTime(bool realTime = true) const;
    // The duration given at creation is a speed in units per second instead (not inside a
    // sequence, whose layout needs durations).
    Self SetSpeedBased(bool speedBased = true) const;
    // The end value is an offset from the start value.
    Self SetRelative(bool relative = true) const;
    // Binds the tween to `target`: when the target is destroyed the tween is killed silently,
    // with no callback of any kind. Tween::Kill(target) kills every tween bound to it.
    Self SetTarget(Object& target) const;

    // Once, when the delay is over and the tween starts.
    Self OnStart(std::function<void()> callback) const;
    // After every step that moved the value.
    Self OnUpdate(std::function<void()> callback) const;
    // When a loop ends (once per frame in which one or more ended).
    Self OnStepComplete(std::function<void()> callback) const;
    // When the last loop ends, or on Kill(true). Never on a plain Kill().
    Self OnComplete(std::function<void()> callback) const;
    // Exactly once when the tween ends, completed or killed: the place for clean-up that must
    // happen either way. Not called when the tween dies with its target.
    Self OnEnd(std::function<void()> callback) const;

    // Ends the tween. By default without completion: no OnComplete, only OnEnd. complete =
    // true first jumps to the end value (the end of the current loop when endless) and fires
    // OnComplete, then OnEnd. A tween may kill itself from its own callbacks. Stale: no-op.
    void Kill(bool complete = false) const;
    void Pause() const;
    void Play() const;
    // Not yet completed or killed.
    [[nodiscard]] bool IsActive() const;
    // Active and not paused.
    [[nodiscard]] bool IsPlaying() const;
    // Seconds played so far, delay included; 0 when stale.
    [[nodiscard]] float Elapsed() const;
    // Seconds of one loop (for a speed-based tween known once it started); 0 when stale.
    [[nodiscard]] float Duration() const;
    [[nodiscard]] int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    [[nodiscard]] TweenId Id() const { return _id; }
    // Forgets the tween (the tween itself goes on).
    void Reset() { _id = {}; }
    bool operator==(const TweenControls& other) const { return _id == other._id; }

  protected:
    TweenControls() = default;
    explicit TweenControls(TweenId id) : _id(id) {}
    [[nodiscard]] TweenCore* Core() const;
    // The tween when it may still be configured: alive and not started.
    [[nodiscard]] TweenCore* Unstarted(const char* setting) const;

    TweenId _id;
};

}  // namespace engine
