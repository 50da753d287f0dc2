/*
 * Works out the scale from canvas units to screen pixels and keeps the list of live canvases.
 * OnEnable registers a canvas with a fresh serial and OnDisable takes it out; RootCanvasesInOrder
 * filters and sorts that list on each call. Construction, destruction and the scaling setters
 * invalidate the layout, while a new sorting order only shows in the next sorted list.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiRole.h"

namespace engine {

namespace {

// Live canvases; handles so a canvas destroyed without OnDisable still reads as gone.
std::vector<Ref<Canvas>>& Registry() {
    static std::vector<Ref<Canvas>> canvases;
    return canvases;
}

// Raised before use, so the first canvas gets 1; enabling a canvas again moves it behind others of
// equal sortingOrder.
unsigned long long nextEnableSerial = 0;

}  // namespace

Canvas::Canvas() {
    AddRoles(UiRole::Canvas);
    // A new canvas changes what is a root and how rects above and below it are laid out.
    RectTransform::InvalidateLayout();
}

void Canvas::SetReferenceResolution(Vector2 resolution) {
    // A floor of 1 keeps ScaleFactor from dividing by zero.
    _referenceResolution = {std::max(resolution.x, 1.0f), std::max(resolution.y, 1.0f)};
    RectTransform::InvalidateLayout();
}

void Canvas::SetMatchWidthOrHeight(float match) {
    _match = Mathf::Clamp01(match);
    RectTransform::InvalidateLayout();
}

void Canvas::OnDestroy() {
    RectTransform::InvalidateLayout();
}

float Canvas::ScaleFactor() const {
    const float byWidth = static_cast<float>(Screen::Width()) / _referenceResolution.x;
    const float byHeight = static_cast<float>(Screen::Height()) / _referenceResolution.y;
    if (_match <= 0.0f) {
        return byWidth;
    }
    if (_match >= 1.0f) {
        return byHeight;
    }
    // Blending logarithms makes doubling and halving cancel out: ratios 2 and 0.5 at match 0.5
    // give 1, where a plain average gives 1.25.
    return std::exp2(Mathf::LerpUnclamped(std::log2(byWidth), std::log2(byHeight), _match));
}

Vector2 Canvas::CanvasSize() const {
    const float scale = ScaleFactor();
    // With the default reference and match, a 720 x 1600 screen has scale 2/3 and a canvas of 1080
    // x 2400.
    return {static_cast<float>(Screen::Width()) / scale,
            static_cast<float>(Screen::Height()) / scale};
}

bool Canvas::IsRootCanvas() const {
    for (const GameObject* parent = GetGameObject().GetParent(); parent != nullptr;
         parent = parent->GetParent()) {
        if (parent->HasComponentRole(UiRole::Canvas) && parent->GetComponent<Canvas>() != nullptr) {
            return false;
        }
    }
    return true;
}

RectTransform* Canvas::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

void Canvas::OnEnable() {
    _enableSerial = ++nextEnableSerial;
    Registry().push_back(Ref<Canvas>(*this));
}

void Canvas::OnDisable() {
    std::erase_if(Registry(), [this](const Ref<Canvas>& ref) {
        Canvas* canvas = ref.Get();
        // Also drops entries whose canvas is already gone.
        return canvas == nullptr || canvas == this;
    });
}

std::vector<Canvas*> Canvas::RootCanvasesInOrder() {
    std::vector<Canvas*> result;
    auto& registry = Registry();
    // Pruned first, so the loop below can use Get() without a null test.
    std::erase_if(registry, [](const Ref<Canvas>& ref) { return ref.Get() == nullptr; });
    for (const Ref<Canvas>& ref : registry) {
        Canvas* canvas = ref.Get();
        if (canvas->IsActiveAndEnabled() && canvas->IsRootCanvas() &&
            canvas->GetRectTransform() != nullptr) {
            result.push_back(canvas);
        }
    }
    std::stable_sort(result.begin(), result.end(), [](const Canvas* a, const Canvas* b) {
        if (a->_sortingOrder != b->_sortingOrder) {
            return a->_sortingOrder < b->_sortingOrder;
        }
        return a->_enableSerial < b->_enableSerial;
    });
    return result;
}

}  // namespace engine
