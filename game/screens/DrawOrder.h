#pragma once

#include <cstddef>
#include <vector>

namespace engine {
class GameObject;
}

namespace Kivo::Runtime {

// Where the UI draws the object: the index of its root canvas among the enabled root canvases
// in drawing order, then its sibling indices from that canvas down, so that comparing two keys
// (std::vector's <) tells which is drawn first; a parent comes before its children. Empty when
// the object is under no enabled root canvas. Main thread.
[[nodiscard]] std::vector<std::size_t> DrawOrderKey(const engine::GameObject& object);

}  // namespace Kivo::Runtime
