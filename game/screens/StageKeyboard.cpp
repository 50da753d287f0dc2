/*
 * Reads the keyboard once a frame and turns keys into StageControls calls, with one set of keys
 * for each play mode. Update settles what blocks input first (no stage, a focused text field, the
 * open key list), then handles the keys both modes share, then those of the current mode. Two
 * things are remembered between frames: the row of sounds the digits pick from, and whether Delete
 * is waiting for the key of a slot to clear. That wait ends with the next slot key, whether or not
 * anything was cleared.
 */
#include "game/screens/StageKeyboard.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/core/GameObject.h"
#include "engine/ui/Input.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/screens/KeyHelpOverlay.h"
#include "game/screens/StageControls.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/ThemeManager.h"

using engine::Input;

namespace {

// The keyboard's rows from the left, as the pads are laid out from the top.
constexpr std::string_view PadKeys = "1234567890QWERTYUIOPASDFGHJKL";
// Kept as text so that one-character pieces of it can be passed as key names; digit 3 is the piece
// at index 2.
constexpr std::string_view Digits = "123456789";

}  // namespace

// Gives the label for the same key UpdateDj listens to, as both read PadKeys: index 9 is "0" and
// index 10 is "Q". Past the last key the result is empty.
std::string StageKeyboard::PadKey(int index) {
    if (index < 0 || index >= static_cast<int>(PadKeys.size())) {
        return {};
    }
    return std::string(1, PadKeys[static_cast<std::size_t>(index)]);
}

std::string StageKeyboard::SlotKey(int index) {
    return index >= 0 && index < 9 ? std::to_string(index + 1) : std::string();
}

// Rounds up, so a part-filled last row counts: 20 buttons in 7 columns give (20 + 6) / 7 = 3. No
// buttons still give one row, which keeps `rows - 1` from going below 0, and a column setting
// under 1 is read as 1 to avoid dividing by zero.
int StageKeyboard::PickerRows() const {
    const int buttons = StageControls::ButtonCount();
    const int columns = std::max(pickerColumns, 1);
    return std::max((buttons + columns - 1) / columns, 1);
}

void StageKeyboard::DisarmClear() {
    _clearArmed = false;
    // The pick and the pending Delete share one caption, so it is cleared only when no pick is
    // using it.
    if (StageControls* live = controls.Get(); live != nullptr && live->PickedId() < 0) {
        live->SetHint("");
    }
}

void StageKeyboard::OnDisable() {
    _clearArmed = false;
    _stage.Reset();
}

void StageKeyboard::Update() {
    StageControls* live = controls.Get();
    ThemeManager* stage = StageControls::LiveStage();
    if (live == nullptr || stage == nullptr) {
        if (KeyHelpOverlay* help = _keyHelp.Get(); help != nullptr && help->IsOpen()) {
            help->Close();
        }
        _clearArmed = false;
        _stage.Reset();
        return;
    }
    // A new stage starts on the first row, and its labels must be set at once, as they otherwise
    // change only when the row does.
    if (_stage.Get() != stage) {
        _stage = *stage;
        _row = 0;
        _clearArmed = false;
        ShowRowLabels();
    }
    // Stands before all key handling, so typing an M or a space into a field does not stop the
    // sounds or start a recording.
    if (StageControls::TextFieldHasFocus()) {
        return;
    }
    // A dialog that comes up over a pending Delete calls it off (its hint would sit on top).
    if (_clearArmed && !StageControls::IsStageReachable()) {
        DisarmClear();
    }
    const bool shift = Input::GetKey("Shift");
    const bool alt = Input::GetKey("Alt");
    if (Input::GetKeyDown("F1") || Input::GetKeyDown("Question") ||
        (shift && Input::GetKeyDown("Slash"))) {
        ToggleHelp();
        return;
    }
    // Comes after the help keys, so they can still shut the list, and before the rest, so no other
    // key acts behind it.
    if (KeyHelpOverlay* help = _keyHelp.Get(); help != nullptr && help->IsOpen()) {
        return;
    }
    if (Input::GetKeyDown("Escape") && _clearArmed) {
        DisarmClear();
    }
    if (Input::GetKeyDown("Space")) {
        (void)live->Record();
    }
    if (Input::GetKeyDown("M")) {
        (void)live->StopAll();
    }
    if (Input::GetKeyDown("Delete")) {
        // A second Delete calls off the first. Arming needs a slot within reach, but calling off
        // does not.
        if (_clearArmed) {
            DisarmClear();
        } else if (StageControls::IsStageReachable()) {
            _clearArmed = true;
            ShowClearHint();
        }
    }
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Dj:
            UpdateDj(shift, alt);
            break;
        case ModePlay::Normal:
            UpdateNormal(shift, alt);
            break;
    }
}

void StageKeyboard::UpdateDj(bool shift, bool alt) {
    // Update has already checked that `controls` is set; these two methods rely on that.
    StageControls& live = *controls;
    // Pads past the last key have no key of their own, and stopping here keeps `substr` within the
    // text.
    const int count = std::min(StageControls::SlotCount(), static_cast<int>(PadKeys.size()));
    for (int i = 0; i < count; ++i) {
        if (!Input::GetKeyDown(PadKeys.substr(static_cast<std::size_t>(i), 1))) {
            continue;
        }
        // A pending Delete wins over Shift and Alt. There is no break, so several pads can be
        // played in one frame, but only the first key clears; the others act as usual.
        if (_clearArmed) {
            (void)live.ClearSlot(i);
            DisarmClear();
        } else if (shift) {
            (void)live.MuteSlot(i);
        } else if (alt) {
            (void)live.SoloSlot(i);
        } else {
            (void)live.TapSlot(i);
        }
    }
}

void StageKeyboard::UpdateNormal(bool shift, bool alt) {
    StageControls& live = *controls;
    const int rows = PickerRows();
    int row = _row;
    // The row stops at either end and does not wrap round.
    if (Input::GetKeyDown("Up") || Input::GetKeyDown("Left")) {
        row = std::max(row - 1, 0);
    }
    if (Input::GetKeyDown("Down") || Input::GetKeyDown("Right")) {
        row = std::min(row + 1, rows - 1);
    }
    if (row != _row) {
        _row = row;
        ShowRowLabels();
    }
    const int slots = StageControls::SlotCount();
    for (int digit = 1; digit <= 9; ++digit) {
        if (!Input::GetKeyDown(Digits.substr(static_cast<std::size_t>(digit - 1), 1))) {
            continue;
        }
        const int slot = digit - 1;
        if (_clearArmed) {
            (void)live.ClearSlot(slot);
            DisarmClear();
        } else if (shift) {
            (void)live.MuteSlot(slot);
        } else if (alt) {
            (void)live.SoloSlot(slot);
        } else if (live.PickedId() >= 0 && slot < slots) {
            (void)live.Place(slot);
        } else {
            (void)live.Pick(_row * std::max(pickerColumns, 1) + digit - 1);
        }
        // One digit a frame: a second one in the same frame would act on the new state.
        break;
    }
}

// Shows the key labels on the current row alone, as the digits act there: with 7 columns, button 9
// is on row 9 / 7 = 1. Buttons without a label child are skipped.
void StageKeyboard::ShowRowLabels() {
    ThemeManager* stage = _stage.Get();
    if (stage == nullptr) {
        return;
    }
    const int columns = std::max(pickerColumns, 1);
    for (std::size_t k = 0; k < stage->soundButtonUIs.size(); ++k) {
        SoundButtonUI* button = stage->soundButtonUIs[k].Get();
        engine::GameObject* label =
            button != nullptr ? button->GetGameObject().Find(KeyLabelName) : nullptr;
        if (label != nullptr) {
            label->SetActive(static_cast<int>(k) / columns == _row);
        }
    }
}

void StageKeyboard::ToggleHelp() {
    KeyHelpOverlay* help = _keyHelp.Get();
    if (help == nullptr) {
        return;
    }
    if (help->IsOpen()) {
        help->Close();
        return;
    }
    // The list opens only where the tutorial button could be pressed. If no such button is set, it
    // opens without that test.
    engine::Button* button = _btnTutorial.Get();
    if (button != nullptr && !StageControls::CanReach(button->GetGameObject())) {
        return;
    }
    help->Open(UserData::ModeCurrentPlay);
}

void StageKeyboard::ShowClearHint() {
    // While a sound is picked its own hint stays up, though Delete is armed all the same.
    if (StageControls* live = controls.Get(); live != nullptr && live->PickedId() < 0) {
        live->SetHint(UserData::ModeCurrentPlay == ModePlay::Dj
                          ? "Delete: press a pad's key to switch it off, Escape to call it off"
                          : "Delete: press 1-7 to clear that singer, Escape to call it off");
    }
}
