/*
 * Filters the Escape key before passing it to EscapeTarget::PressTopMost, so that text fields get
 * it first.
 */
#include "game/screens/EscapeKeyRouter.h"

#include "engine/core/GameObject.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Input.h"
#include "engine/ui/InputField.h"
#include "game/screens/EscapeTarget.h"

namespace Kivo::Runtime {

void EscapeKeyRouter::Update() {
    // A field that has already used the key this frame may no longer be focused, and the focus
    // check below would miss it.
    if (!engine::Input::GetKeyDown("Escape") || engine::InputField::EscapeTakenThisFrame()) {
        return;
    }
    if (const engine::EventSystem* events = engine::EventSystem::Current()) {
        const engine::GameObject* selected = events->Selected();
        const auto* field =
            selected != nullptr ? selected->GetComponent<engine::InputField>() : nullptr;
        if (field != nullptr && field->IsFocused()) {
            return;
        }
    }
    (void)EscapeTarget::PressTopMost();
}

}  // namespace Kivo::Runtime
