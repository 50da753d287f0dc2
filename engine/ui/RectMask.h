#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UiRole.h"

namespace engine {

class RectTransform;

// Clips the drawing of everything below its object to its RectTransform's rectangle (the
// on-screen bounds when turned), and the pointer cannot hit anything below it outside that
// rectangle. A scroll view's viewport carries one. Objects below it whose rectangle lies wholly
// outside the mask are skipped with everything under them, by drawing and by the pointer alike
// (the rows of a long list cost nothing while scrolled away), so keep a child's drawing inside
// its parent's rectangle there; an object of zero width or height is never skipped, as its
// children may lie anywhere. Main thread only.
class RectMask : public Component {
  public:
    RectMask() { AddRoles(UiRole::RectMask); }

    // Whether `rect` (below a mask) is skipped: its screen bounds (pixels, origin bottom-left,
    // y up, as RectTransform::ScreenRect) do not meet `maskScreenRect`, the mask's own
    // intersected with any mask above it.
    [[nodiscard]] static bool IsCulled(const RectTransform& rect, const Rect& maskScreenRect);
    // `a` ∩ `b` (empty, not negative, when they do not meet).
    [[nodiscard]] static Rect Intersect(const Rect& a, const Rect& b);
};

}  // namespace engine
