#pragma once

#include <cstddef>
#include <vector>

namespace engine {
class Canvas;
class GameObject;
}  // namespace engine

namespace Kivo::Runtime {

// Where the UI draws the object: the index of its root canvas among `canvases` (the enabled
// root canvases in drawing order, Canvas::RootCanvasesInOrder(), fetched once for many objects),
// then its sibling indices from that canvas down, so that comparing two keys (std::vector's <)
// tells which is drawn first; a parent comes before its children. Empty when the object is under
// no enabled root canvas. Main thread.
[[nodiscard]] std::vector<std::size_t> DrawOrderKey(const engine::GameObject& object,
                                                    const std::vector<engine::Canvas*>& canvases);

}  // namespace Kivo::Runtime
