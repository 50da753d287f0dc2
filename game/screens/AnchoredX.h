#pragma once

#include "engine/tween/Tween.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

// Tweens only the anchored x of a rect (y stays wherever it is at every step); bound to the
// rect. Canvas units; `duration` in seconds (or units per second once speed-based).
inline engine::TweenHandle TweenAnchoredX(engine::RectTransform& rect, float endX, float duration) {
    return engine::Tween::ToProperty(
        rect, [](engine::RectTransform& r) { return r.AnchoredPosition().x; },
        [](engine::RectTransform& r, float x) {
            r.SetAnchoredPosition({x, r.AnchoredPosition().y});
        },
        endX, duration);
}

}  // namespace Kivo::Runtime
