#pragma once

#include <functional>
#include <utility>

#include "engine/tween/TweenCore.h"
#include "engine/tween/TweenValueTraits.h"

namespace engine {

// Internal: a tween that reads its start through a getter when its delay is over and writes
// every step through a setter. T needs a TweenValueTraits<T>. Main thread only.
template <class T>
class ValueTween final : public TweenCore {
  public:
    using Traits = TweenValueTraits<T>;

    ValueTween(std::function<T()> getter, std::function<void(T)> setter, T endValue)
        : _getter(std::move(getter)), _setter(std::move(setter)), _end(endValue) {}

  protected:
    void Startup() override {
        _start = _getter ? _getter() : _end;
        if (relative) {
            _end = Traits::Offset(_start, _end, 1);
        }
        _step = Traits::Difference(_start, _end);
        if (speedBased) {
            // The duration field held the speed in units per second until now.
            const float speed = duration;
            duration = speed > 0.0f ? Traits::Distance(_start, _end) / speed : 0.0f;
        }
    }

    void Apply(std::int64_t loopIndex, double local, double t, bool backward) override {
        (void)local;
        const float progress = static_cast<float>(backward ? 1.0 - t : t);
        T value = Traits::Blend(_start, _end, EvaluateEase(ease, progress));
        if (loopType == LoopType::Incremental && loopIndex > 0) {
            value = Traits::Offset(value, _step, loopIndex);
        }
        if (_setter) {
            _setter(value);
        }
    }

  private:
    std::function<T()> _getter;
    std::function<void(T)> _setter;
    T _start{};
    T _end{};
    T _step{};
};

// Internal: a tween with no value, for delayed calls; its callbacks do the work.
class CallbackTween final : public TweenCore {
  protected:
    void Apply(std::int64_t, double, double, bool) override {}
};

}  // namespace engine
