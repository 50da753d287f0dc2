/*
 * Builds a sortable key by walking from the object up to its root canvas, collecting sibling
 * indices, and reversing them so that the canvas index leads.
 */
#include "game/screens/DrawOrder.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace Kivo::Runtime {

std::vector<std::size_t> DrawOrderKey(const engine::GameObject& object,
                                      const std::vector<engine::Canvas*>& canvases) {
    const auto* rect = engine::RectTransform::Of(object);
    const engine::Canvas* root = rect != nullptr ? rect->RootCanvas() : nullptr;
    if (root == nullptr || !root->IsActiveAndEnabled()) {
        return {};
    }
    const auto canvas = std::find(canvases.begin(), canvases.end(), root);
    if (canvas == canvases.end()) {
        return {};
    }
    std::vector<std::size_t> key;
    // For child 2 of a panel that is child 1 of canvas 0, this collects 2, 1 and then 0, reversed
    // to {0, 1, 2}. The panel's own key {0, 1} is a prefix of that and sorts lower.
    for (const engine::Transform* at = &object.GetTransform();
         at != nullptr && at != &root->GetTransform(); at = at->GetParent()) {
        key.push_back(at->GetSiblingIndex());
    }
    key.push_back(static_cast<std::size_t>(canvas - canvases.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace Kivo::Runtime
