#pragma once

#include <map>
#include <set>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/platform/MidiMessage.h"
#include "engine/ui/Event.h"

class SoundSlotTheme;

// Plays the stage from MIDI controllers (engine::MidiInput::TryCurrent()). Pad i has a note
// (36 + i unless learned otherwise, the layout of 4x4 and 8x8 pad grids); its note-on is a tap,
// whatever the velocity, and with the controller's shift it presses the pad's clear control.
// Shift is a controller (CC) held at 64 or more when ShiftKey names one, else the pad's note an
// octave up (when no pad of the stage has that note). A tap goes to the same call a finger's does
// and only where a finger would reach the slot, so dialogs, veils and ads take it as they take
// touches:
// - DJ mode: the slot's own tap (switches sound i on at the next loop start; the seven-slot
//   limit, locks and ads as for a touch; on a pad that is on it shows the pad's controls);
//   shift clears a pad that is on.
// - normal mode: slots are filled by dragging, so a note on an empty slot does nothing; on a
//   filled one it mutes or unmutes it (its mute control); shift clears it (its clear control).
// While learning ("MIDI learn" on the settings' "Audio and MIDI" panel) the next note-on
// becomes the chosen pad's note instead, or the next control change the shift controller; both
// are kept in the preferences (NotesKey, ShiftKey). Each controller with an output gets a
// note-on (LightVelocity) for every pad that sounds (from the loop start it joins at) and a
// note-off when it falls silent, so a grid lights like the stage. One in the game scene; main
// thread only.
class MidiPads : public engine::Component {
  public:
    static constexpr int FirstNote = 36;
    static constexpr int MaxPads = 64;
    static constexpr int LightVelocity = 127;
    static constexpr int ShiftHeldValue = 64;
    // JSON array of the notes of pads 0, 1, ...; pads past its end keep FirstNote + i.
    static constexpr const char* NotesKey = "MidiPadNotes";
    // The controller number (0-127) that works as shift; absent or -1: the octave above.
    static constexpr const char* ShiftKey = "MidiShiftCc";

    static inline engine::Ref<MidiPads> instance;

    [[nodiscard]] int NoteOfPad(int pad) const;
    // The pad whose note it is, or -1.
    [[nodiscard]] int PadOfNote(int note) const;
    [[nodiscard]] int ShiftController() const { return _shiftController; }

    // The next note-on goes to `pad` (0 to MaxPads - 1); a note another pad had goes to that
    // pad's old note in exchange, so no two pads share a note.
    void BeginLearn(int pad);
    void CancelLearn() {
        _learnPad = -1;
        _learnShift = false;
    }
    [[nodiscard]] int LearningPad() const { return _learnPad; }
    // The next control change names the controller that works as shift (kept in ShiftKey).
    void BeginLearnShift();
    [[nodiscard]] bool IsLearningShift() const { return _learnShift; }
    // Shift is the octave above again.
    void UseOctaveShift();
    // Told the pad that has just learned a note.
    engine::Event<int> PadLearned;
    // Back to FirstNote + i for every pad.
    void ResetNotes();
    // Reads the map and the shift setting from the preferences again.
    void LoadSettings();

  protected:
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

  private:
    void Handle(const engine::MidiMessage& message);
    void Press(int pad, bool shift);
    void Learn(int pad, int note);
    void SaveNotes() const;
    [[nodiscard]] static bool TouchReaches(const SoundSlotTheme& slot);
    // Notes of the pads that sound now.
    [[nodiscard]] std::set<int> SoundingNotes() const;
    void UpdateLights();

    std::vector<int> _notes;
    int _shiftController = -1;
    int _learnPad = -1;
    bool _learnShift = false;
    std::set<int> _shiftHeld;  // controllers whose shift is down
    std::vector<engine::MidiMessage> _messages;
    std::map<int, std::set<int>> _lit;  // controller -> notes lit on it
};
