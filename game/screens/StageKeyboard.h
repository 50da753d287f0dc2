#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

class KeyHelpOverlay;
class StageControls;
class ThemeManager;

// The stage played from the keyboard, through StageControls (so a key is the tap or drag it
// stands for). DJ mode: the pad keys (PadKey) tap pads in order; with Shift held they mute,
// with Alt they solo. Normal mode: Up and Down (or Left and Right) choose a row of the sound
// bar, whose places show 1 - 9; a digit picks that sound and the next digit 1 - 7 puts it on
// that singer (a digit past the last singer picks again); Shift and Alt with a digit mute and
// solo that singer. Both modes: Delete, then a slot's key, clears that slot (Delete again or
// Escape calls it off); M mutes everything sounding and a second M brings it back; Space is
// the record button; `?` or F1 opens and shuts the key list. Keys do nothing while a dialog or
// panel covers the stage or a text field has the focus. On the game screen; main thread only.
class StageKeyboard : public engine::Component {
  public:
    // Authored.
    engine::Ref<StageControls> controls;
    engine::Ref<KeyHelpOverlay> _keyHelp;
    // The game screen's help button: the list opens only where a finger could reach it.
    engine::Ref<engine::Button> _btnTutorial;
    // Places in one row of the sound bar.
    int pickerColumns = 9;

    // The key of DJ pad `index` ("1" .. "9", "0", "Q" .. "P", "A" .. "L"); empty past the 29th.
    [[nodiscard]] static std::string PadKey(int index);
    // The key of normal-mode singer `index` ("1" .. "9"); empty past the ninth.
    [[nodiscard]] static std::string SlotKey(int index);
    // Name of the label on a pad, a singer or a sound bar place that shows its key.
    static constexpr const char* KeyLabelName = "_txtKey";

    // The row of the sound bar the digits pick from, 0 at the top.
    [[nodiscard]] int PickerRow() const { return _row; }
    [[nodiscard]] int PickerRows() const;
    [[nodiscard]] bool IsClearArmed() const { return _clearArmed; }
    // Calls off a pending Delete (Escape does it through the game screen's hint).
    void DisarmClear();

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void UpdateDj(bool shift, bool alt);
    void UpdateNormal(bool shift, bool alt);
    // Shows the digits on the chosen row of the sound bar only.
    void ShowRowLabels();
    void ToggleHelp();
    void ShowClearHint();

    engine::Ref<ThemeManager> _stage;
    int _row = 0;
    bool _clearArmed = false;
};
