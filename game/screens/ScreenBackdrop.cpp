/*
 * Keeps a shared list of the enabled backdrops and turns it, on request, into layers sorted from
 * back to front. OnEnable and OnDisable maintain the list; VisibleLayers reads it afresh at each
 * call, drops what cannot be seen and sorts the rest by draw-order key.
 */
#include "game/screens/ScreenBackdrop.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/UiImage.h"
#include "game/screens/DrawOrder.h"

namespace Kivo::Runtime {

namespace {

// The static is built at the first call, so the list exists whichever backdrop is enabled first.
std::vector<engine::Ref<ScreenBackdrop>>& Enabled() {
    static std::vector<engine::Ref<ScreenBackdrop>> enabled;
    return enabled;
}

}  // namespace

void ScreenBackdrop::OnEnable() {
    Enabled().emplace_back(*this);
}

void ScreenBackdrop::OnDisable() {
    auto& enabled = Enabled();
    // Entries whose component is already gone are cleared out in the same pass.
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
        if (image == nullptr || !image->IsEnabled()) {
            continue;
        }
        std::vector<std::size_t> key = DrawOrderKey(object, canvases);
        if (key.empty()) {
            continue;
        }
        engine::Color color = image->GetColor();
        // An image alpha of 0.8 under a group alpha of 0.5 gives 0.4; a result of 0 drops the
        // layer.
        color.a *= engine::CanvasGroup::EffectiveAlpha(object);
        if (color.a <= 0.0f) {
            continue;
        }
        found.emplace_back(std::move(key), Layer{image->GetSprite(), color});
    }
    // Keys compare element by element, a prefix first: {0, 2}, then {0, 2, 1}, then {1}. Equal
    // keys keep the order of the list.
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
