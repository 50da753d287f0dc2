/*
 * Fills and toggles the help overlay. Open turns the rows of KeyRows into two texts in which each
 * line of one column explains the same line of the other, sets the gamepad sentence and activates
 * the object, while Close deactivates it. No open flag is kept: IsOpen reads the active state in
 * the hierarchy, so an inactive parent counts as closed too.
 */
#include "game/screens/KeyHelpOverlay.h"

#include "engine/core/GameObject.h"
#include "game/stage/SoundManager.h"

// The rows are plain text, not tied to any binding, so a changed key has to be changed here as
// well.
std::vector<std::pair<std::string, std::string>> KeyHelpOverlay::KeyRows(ModePlay mode) {
    switch (mode) {
        case ModePlay::Dj:
            return {{"1 - 0, Q - P, A - L", "tap the pad with that key"},
                    {"Shift + pad key", "mute the pad"},
                    {"Alt + pad key", "solo the pad"},
                    {"Delete, pad key", "switch the pad off"},
                    {"M", "mute all, again: undo"},
                    {"Space", "start or stop recording"},
                    {"Escape", "back"},
                    {"? or F1", "this list"}};
        case ModePlay::Normal:
            break;
    }
    // Reached for normal mode and for any value without a case of its own, so the list is never
    // empty.
    return {{"Up, Down", "row of the sound bar"},    {"1 - 9", "pick a sound of that row"},
            {"then 1 - 7", "put it on that singer"}, {"Escape", "let the picked sound go"},
            {"Shift + 1 - 7", "mute the singer"},    {"Alt + 1 - 7", "solo the singer"},
            {"Delete, 1 - 7", "clear the singer"},   {"M", "mute all, again: undo"},
            {"Space", "start or stop recording"},    {"? or F1", "this list"}};
}

std::string KeyHelpOverlay::GamepadText(ModePlay mode) {
    return mode == ModePlay::Dj
               ? "Gamepad: the d-pad moves the frame, A taps, B goes back, X mutes all, "
                 "Y shows this list, Start records."
               : "Gamepad: the d-pad moves the frame, A picks and places, B goes back, "
                 "X mutes all, Y shows this list, Start records.";
}

// The flag keeps a repeated call from adding a second listener, which would play the click sound
// twice per press.
void KeyHelpOverlay::Start() {
    if (_wired) {
        return;
    }
    _wired = true;
    if (engine::Button* close = _btnClose.Get()) {
        engine::Ref<KeyHelpOverlay> self(*this);
        close->onClick.AddListener([self] {
            if (KeyHelpOverlay* overlay = self.Get()) {
                SoundManager::Instance().PlaySFXButtonUI();
                overlay->Close();
            }
        });
    }
}

void KeyHelpOverlay::Open(ModePlay mode) {
    std::string keys;
    std::string actions;
    for (const auto& [key, action] : KeyRows(mode)) {
        // The line break goes before each row but the first, which leaves no empty line at the
        // end.
        keys += (keys.empty() ? "" : "\n") + key;
        actions += (actions.empty() ? "" : "\n") + action;
    }
    if (engine::Text* column = _txtKeys.Get()) {
        column->SetText(keys);
    }
    if (engine::Text* column = _txtActions.Get()) {
        column->SetText(actions);
    }
    if (engine::Text* gamepad = _txtGamepad.Get()) {
        gamepad->SetText(GamepadText(mode));
    }
    // Activated last, so the overlay does not appear with the texts of the previous mode.
    GetGameObject().SetActive(true);
}

void KeyHelpOverlay::Close() {
    GetGameObject().SetActive(false);
}

bool KeyHelpOverlay::IsOpen() const {
    return GetGameObject().ActiveInHierarchy();
}
