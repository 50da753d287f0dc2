/*
 * Lets the button "content/_btnClose", if the layout has one, hide the panel without destroying
 * it.
 */
#include "game/screens/PanelTutInGamePlay.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void PanelTutInGamePlay::Start() {
    engine::GameObject* close = GetGameObject().Find("content/_btnClose");
    engine::Button* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        return;
    }
    // The listener holds a Ref, so a click after the panel is gone does nothing.
    engine::Ref<PanelTutInGamePlay> self(this);
    button->onClick.AddListener([self] {
        if (PanelTutInGamePlay* live = self.Get()) {
            live->Hide(false);
        }
    });
}
