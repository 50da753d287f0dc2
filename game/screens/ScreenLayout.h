#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

class AnchorTopButton;

// How the screens follow a canvas that is 1920 units high at 9:16 and up to 2520 at 9:21 (the
// canvas matches the width). Canvas units. Main thread.

// Stretches the rect over the whole of its parent: screens, their full-screen groups, veils and
// backdrops.
inline void FillParent(engine::RectTransform& rect) {
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetAnchoredPosition({0.0f, 0.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
}

// The rect transform every UI object has.
inline engine::RectTransform& Rect(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.GetTransform());
}

// A child rect of `size`, its centre `center` from the parent's centre.
inline engine::GameObject& MakeRect(engine::GameObject& parent, const std::string& name,
                                    engine::Vector2 center, engine::Vector2 size) {
    engine::GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    Rect(object).SetAnchoredPosition(center);
    Rect(object).SetSizeDelta(size);
    return object;
}

// A child that fills its parent.
inline engine::GameObject& MakeGroup(engine::GameObject& parent, const std::string& name) {
    engine::GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    FillParent(Rect(object));
    return object;
}

// Moves a control of the top bar, placed from the centre of a 1920-high parent, to the same
// place measured from its parent's top edge, and gives it the fitter that moves it down a
// little more on screens taller than 9:16 (85 units at 9:21, below a phone's notch).
AnchorTopButton& PinToTopBar(engine::RectTransform& rect);

}  // namespace Kivo::Runtime
