#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/tween/Ease.h"
#include "engine/tween/TweenCore.h"

namespace engine {

class Object;

// Owns every live tween and moves them once per frame. The Tween factories use the current
// manager: one made on first use for the running Engine and ticked from its Tweens phase (game
// time from Time::DeltaTime, real time from Time::UnscaledDeltaTime), or one a test or benchmark
// installs and ticks by hand. Main thread only; times in seconds.
class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager for new tweens (see above); made and hooked into the engine when needed.
    static TweenManager& Current();
    // The current manager if there is one, without making one (handles use it).
    static TweenManager* Existing();

    // Makes `manager` current until the returned guard dies; the previous one comes back then.
    class Installed {
      public:
        explicit Installed(TweenManager& manager);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;

      private:
        TweenManager* _previous;
    };

    // One frame: game-time tweens advance by gameDeltaTime, real-time ones by realDeltaTime.
    // Tweens made during it (in callbacks) first move in the next frame.
    void Update(float gameDeltaTime, float realDeltaTime);

    // Takes ownership of a new tween; it plays from the next Update.
    template <class T, class... Args>
    T& Create(Args&&... args) {
        auto tween = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *tween;
        Adopt(std::move(tween));
        return result;
    }

    // The live tween behind a handle's slot and serial, or nullptr.
    [[nodiscard]] TweenCore* Find(std::uint32_t slot, std::uint32_t serial) const;

    // Live tweens that the manager advances (tweens inside sequences not counted).
    [[nodiscard]] std::size_t ActiveCount() const;
    // Kills every live tween; returns how many.
    std::size_t KillAll(bool complete);
    // Kills the live tweens bound to `target` with SetTarget; returns how many.
    std::size_t KillTarget(const Object& target, bool complete);

    [[nodiscard]] Ease DefaultEase() const { return _defaultEase; }
    void SetDefaultEase(Ease ease) { _defaultEase = ease; }

  private:
    struct Slot {
        std::unique_ptr<TweenCore> tween;
        std::uint32_t serial = 0;
    };

    void Adopt(std::unique_ptr<TweenCore> tween);
    void Sweep();
    void Free(TweenCore& tween);
    template <class Visit>
    void ForEachTopLevel(Visit&& visit) const;
    // Kills the (slot, serial) tweens still alive, in order; returns how many.
    std::size_t KillEach(const std::vector<std::pair<std::uint32_t, std::uint32_t>>& victims,
                         bool complete);

    std::vector<Slot> _slots;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<TweenCore*> _running;  // top-level tweens in creation order
    std::vector<TweenCore*> _added;    // made during Update; join _running after it
    std::vector<TweenCore*> _scratch;
    bool _updating = false;
    Ease _defaultEase = Ease::OutQuad;
};

}  // namespace engine
