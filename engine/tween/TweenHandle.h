#pragma once

#include "engine/tween/TweenControls.h"

namespace engine {

// Handle to one tween, delayed call or sequence, made by the Tween factories. Keep it to pause
// or kill the tween later; it goes stale safely (see TweenControls). Main thread only.
class TweenHandle : public TweenControls<TweenHandle> {
  public:
    TweenHandle() = default;
    explicit TweenHandle(TweenId id) : TweenControls(id) {}
    // Any handle (a Sequence too) converts, so one field can hold either.
    template <class Other>
    TweenHandle(const TweenControls<Other>& other)  // NOLINT: implicit like a base pointer
        : TweenControls(other.Id()) {}
};

}  // namespace engine
