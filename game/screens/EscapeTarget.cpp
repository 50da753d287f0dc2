/*
 * Keeps a registry of enabled targets and lets one of them act on request. OnEnable and OnDisable
 * maintain the registry; PressTopMost filters it with IsReachable, ranks what is left by
 * DrawOrderKey and calls Press on the highest.
 */
#include "game/screens/EscapeTarget.h"

#include <algorithm>
#include <cstddef>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/platform/Application.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Visibility.h"
#include "game/screens/DrawOrder.h"

namespace Kivo::Runtime {

namespace {

// A function-local static is built on first use, so it does not depend on the order in which the
// program's statics are initialized.
std::vector<engine::Ref<EscapeTarget>>& Enabled() {
    static std::vector<engine::Ref<EscapeTarget>> enabled;
    return enabled;
}

// The walk starts at the object itself, so the root counts as inside; null gives false.
bool IsInside(const engine::GameObject* object, const engine::GameObject& root) {
    for (; object != nullptr; object = object->GetParent()) {
        if (object == &root) {
            return true;
        }
    }
    return false;
}

}  // namespace

void EscapeTarget::OnEnable() {
    Enabled().emplace_back(*this);
}

void EscapeTarget::OnDisable() {
    // Also sweeps out entries whose target no longer exists.
    std::erase_if(Enabled(), [this](const engine::Ref<EscapeTarget>& entry) {
        return entry.Get() == nullptr || entry.Get() == this;
    });
}

bool EscapeTarget::IsReachable() const {
    const engine::GameObject& object = GetGameObject();
    if (!IsActiveAndEnabled() || !engine::IsVisibleOnScreen(object) ||
        !engine::CanvasGroup::EffectiveInteractable(object)) {
        return false;
    }
    // A target with an action needs no button; without one, the button must exist and take input.
    if (const auto* button = object.GetComponent<engine::Button>();
        !action && (button == nullptr || !button->IsInteractable())) {
        return false;
    }
    // A veil or a dialog drawn over the centre takes a finger there, so it takes the key too.
    const auto* rect = engine::RectTransform::Of(object);
    const engine::GameObject* top = engine::EventSystem::RaycastTop(rect->ScreenRect().Center());
    // A button target must be hit itself or through a child such as its label. One with an action
    // may sit on an object that takes no raycasts, so hitting nothing also counts as uncovered.
    return action ? top == nullptr || IsInside(top, object) : IsInside(top, object);
}

void EscapeTarget::Press() {
    if (allowed && !allowed()) {
        if (!refusal.empty()) {
            engine::Application::ShowToast(refusal);
        }
        return;
    }
    if (action) {
        action();
    } else if (auto* button = GetGameObject().GetComponent<engine::Button>()) {
        button->onClick.Invoke();
    }
}

bool EscapeTarget::PressTopMost() {
    const std::vector<engine::Canvas*> canvases = engine::Canvas::RootCanvasesInOrder();
    std::vector<std::pair<std::vector<std::size_t>, engine::Ref<EscapeTarget>>> reachable;
    for (const engine::Ref<EscapeTarget>& entry : Enabled()) {
        const EscapeTarget* target = entry.Get();
        if (target != nullptr && target->IsReachable()) {
            // The reference is copied, so the press below does not depend on the registry, which
            // an action can change by enabling or disabling targets.
            reachable.emplace_back(DrawOrderKey(target->GetGameObject(), canvases), entry);
        }
    }
    if (reachable.empty()) {
        return false;
    }
    // Keys compare element by element: {1, 0} beats {0, 1, 2}, which beats its parent's {0, 1}.
    const auto top =
        std::max_element(reachable.begin(), reachable.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
    if (EscapeTarget* target = top->second.Get()) {
        target->Press();
    }
    // True even when the target refused, since the key has been dealt with.
    return true;
}

}  // namespace Kivo::Runtime
