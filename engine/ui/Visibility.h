#pragma once

namespace engine {

class GameObject;

// Whether a player could see the object now: active in the hierarchy, under a canvas, its
// rectangle overlapping the screen, and its alpha (canvas groups above it times its graphic's
// colour, when it has one) above 0. Main thread only.
[[nodiscard]] bool IsVisibleOnScreen(const GameObject& object);

}  // namespace engine
