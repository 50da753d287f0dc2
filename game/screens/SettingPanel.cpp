#include "game/screens/SettingPanel.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"

void SettingPanel::SettingsOrPause(bool isSettings) {
    _isSettings = isSettings;
}

void SettingPanel::Start() {
    engine::GameObject* close = GetGameObject().Find("content/_btnClose");
    engine::Button* button = close ? close->GetComponent<engine::Button>() : nullptr;
    if (!button) {
        return;
    }
    engine::Ref<SettingPanel> self(this);
    button->onClick.AddListener([self] {
        if (SettingPanel* live = self.Get()) {
            live->Hide(false);
        }
    });
}
