#include "game/screens/ScreenBackdrop.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"

namespace Kivo::Runtime {

namespace {

std::vector<engine::Ref<ScreenBackdrop>>& Enabled() {
    static std::vector<engine::Ref<ScreenBackdrop>> enabled;
    return enabled;
}

// Where the UI draws the object: the index of its root canvas among the canvases in drawing
// order, then its sibling indices from that canvas down (a parent before its children).
std::vector<std::size_t> DrawKey(const engine::GameObject& object,
                                 const std::vector<engine::Canvas*>& canvases,
                                 const engine::Canvas& root) {
    std::vector<std::size_t> key;
    for (const engine::Transform* at = &object.GetTransform();
         at != nullptr && at != &root.GetTransform(); at = at->GetParent()) {
        key.push_back(at->GetSiblingIndex());
    }
    const auto canvas = std::find(canvases.begin(), canvases.end(), &root);
    key.push_back(static_cast<std::size_t>(canvas - canvases.begin()));
    std::reverse(key.begin(), key.end());
    return key;
}

}  // namespace

void ScreenBackdrop::OnEnable() {
    Enabled().emplace_back(*this);
}

void ScreenBackdrop::OnDisable() {
    auto& enabled = Enabled();
    std::erase_if(enabled, [this](const engine::Ref<ScreenBackdrop>& entry) {
        return entry.Get() == nullptr || entry.Get() == this;
    });
}

std::vector<ScreenBackdrop::Layer> ScreenBackdrop::VisibleLayers() {
    const std::vector<engine::Canvas*> canvases = engine::Canvas::RootCanvasesInOrder();
    std::vector<std::pair<std::vector<std::size_t>, Layer>> found;
    for (const engine::Ref<ScreenBackdrop>& entry : Enabled()) {
        const ScreenBackdrop* backdrop = entry.Get();
        if (backdrop == nullptr || !backdrop->IsActiveAndEnabled()) {
            continue;
        }
        const engine::GameObject& object = backdrop->GetGameObject();
        const auto* image = object.GetComponent<engine::UiImage>();
        const auto* rect = engine::RectTransform::Of(object);
        const engine::Canvas* root = rect != nullptr ? rect->RootCanvas() : nullptr;
        if (image == nullptr || !image->IsEnabled() || root == nullptr ||
            !root->IsActiveAndEnabled()) {
            continue;
        }
        engine::Color color = image->GetColor();
        color.a *= engine::CanvasGroup::EffectiveAlpha(object);
        if (color.a <= 0.0f) {
            continue;
        }
        found.emplace_back(DrawKey(object, canvases, *root), Layer{image->GetSprite(), color});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Layer> layers;
    layers.reserve(found.size());
    for (auto& [key, layer] : found) {
        layers.push_back(std::move(layer));
    }
    return layers;
}

}  // namespace Kivo::Runtime
