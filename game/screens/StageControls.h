#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Text.h"

class SoundButtonUI;
class SoundSlotTheme;
class ThemeManager;

// What a key or a gamepad button does to the live stage, each time through the call a finger
// makes (a pad's tap, a drag's press and release, the mute, solo and delete controls, the record
// button), so every rule of the stage holds for them too. A control acts only where a finger
// could reach it: while a dialog, a panel or a veil covers it, or a text field has the focus,
// nothing happens. Normal mode holds at most one picked sound, placed by Place or let go by
// DropPick; a dialog that comes up over it lets it go. One on the game screen; main thread only.
class StageControls : public engine::Component {
  public:
    // Authored on the game screen: the caption shown while a sound is picked; Escape on it
    // lets the pick go.
    engine::Ref<engine::GameObject> _gbPickHint;
    engine::Ref<engine::Text> _txtPickHint;

    // The live stage while the game screen shows it, else nullptr.
    [[nodiscard]] static ThemeManager* LiveStage();
    // Whether a finger could press `object` now: shown, its canvas groups interactive, nothing
    // drawn over its centre, and no text field holding the keys.
    [[nodiscard]] static bool CanReach(const engine::GameObject& object);
    [[nodiscard]] static bool TextFieldHasFocus();
    // Whether a finger could reach any slot of the live stage now.
    [[nodiscard]] static bool IsStageReachable();

    // The stage's slot `index`, or nullptr.
    [[nodiscard]] static SoundSlotTheme* Slot(int index);
    [[nodiscard]] static int SlotCount();
    // The picker's button `id`, or nullptr.
    [[nodiscard]] static SoundButtonUI* Button(int id);
    [[nodiscard]] static int ButtonCount();

    // A tap on slot `index` (DJ: switches the pad on, shows its controls, or asks for its
    // reward; normal: clears it). True when the tap reached the slot.
    bool TapSlot(int index);
    // The slot's mute, solo and delete controls; nothing on a slot without a sound.
    bool MuteSlot(int index);
    bool SoloSlot(int index);
    bool ClearSlot(int index);
    // The current mode's record button.
    bool Record();
    // First call: ends a solo, then mutes every sounding slot that is not muted; the next call
    // unmutes the slots it muted (those still muted and holding the same sound).
    bool StopAll();
    [[nodiscard]] bool IsStoppedAll() const;

    // Normal mode: presses picker button `id` as a finger would (an ad-locked sound asks for its
    // reward and is not picked). True when the sound is now the picked one.
    bool Pick(int id);
    // Drops the picked sound on slot `index` as a drag would end there; the pick ends either
    // way. False when nothing is picked or the slot cannot be reached.
    bool Place(int index);
    // Lets the pick go, as a drag released over nothing.
    void DropPick();
    // The picked button's id, or -1.
    [[nodiscard]] int PickedId() const;

    // Shows `text` in the hint caption; empty hides it.
    void SetHint(const std::string& text);

  protected:
    void Update() override;
    void OnDisable() override;

  private:
    void ShowPicked(bool picked);

    engine::Ref<SoundButtonUI> _picked;
    // Slots the stop-all muted, with the sound each held then.
    struct Stopped {
        engine::Ref<SoundSlotTheme> slot;
        engine::Ref<engine::Component> sound;
    };
    std::vector<Stopped> _stopped;
};
