#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"

class KeyHelpOverlay;
class StageControls;
class ThemeManager;

// The stage played from a gamepad (Input's gamepad buttons), through StageControls. A highlight
// frame, shown from the first button press on, sits over one target: a pad in DJ mode; in
// normal mode a sound of the bar, and once a sound is picked, a singer. The d-pad moves it to
// the nearest target in that direction; A taps the pad, picks the sound or places it; B lets a
// picked sound go, else acts as Escape; X is the stop-all (M); Y opens and shuts the key list;
// Start is the record button. Nothing acts while a dialog or panel covers the stage. On the
// game screen; main thread only.
class StageGamepad : public engine::Component {
  public:
    // Authored.
    engine::Ref<StageControls> controls;
    engine::Ref<KeyHelpOverlay> _keyHelp;
    // The highlight frame, on the game screen; it is moved and sized over its target.
    engine::Ref<engine::GameObject> _gbPadCursor;
    // How far the frame reaches past its target on each side, canvas units.
    float cursorMargin = 14.0f;

    // The object the highlight is on, or nullptr (none yet, or no stage).
    [[nodiscard]] engine::GameObject* Highlighted() const;

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    // What the highlight moves over now.
    [[nodiscard]] std::vector<engine::GameObject*> Targets() const;
    void Move(engine::Vector2 direction);
    void PlaceCursor();
    void HideCursor();

    engine::Ref<ThemeManager> _stage;
    // The index of the highlighted target: one on the sound bar, one on the singers (or pads).
    [[nodiscard]] int& Index() { return _onSlots || _dj ? _slotIndex : _pickerIndex; }
    [[nodiscard]] int Index() const { return _onSlots || _dj ? _slotIndex : _pickerIndex; }

    int _pickerIndex = 0;
    int _slotIndex = 0;
    bool _dj = false;
    bool _onSlots = false;  // normal mode: the highlight is on the singers
    bool _shown = false;
};
