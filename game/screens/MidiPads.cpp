/*
 * Lets MIDI controllers play the stage: Update polls the messages, Handle turns a note into a pad,
 * and Press turns the pad into clicks on the slot's own buttons. A message serves shift learning
 * and the shift state first, then pad learning, and only then the stage. _notes maps pad index to
 * note, and Learn trades notes between pads so that one note does not come to serve two. After the
 * messages, UpdateLights compares the sounding notes with _lit, the lights already on per device,
 * and sends only the differences.
 */
#include "game/screens/MidiPads.h"

#include <algorithm>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/MidiInput.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace {

// Walks up the parents; the root counts as inside itself, and a null object, as from a ray that
// hit nothing, gives false.
bool IsInside(const engine::GameObject* object, const engine::GameObject& root) {
    for (; object != nullptr; object = object->GetParent()) {
        if (object == &root) {
            return true;
        }
    }
    return false;
}

// Invoking onClick directly would bypass the button's state, so it is checked here: a disabled
// button ignores a pad as well.
void Click(engine::Button* button) {
    if (button && button->IsEnabled() && button->IsInteractable()) {
        button->onClick.Invoke();
    }
}

}  // namespace

void MidiPads::Awake() {
    instance = *this;
    LoadSettings();
}

void MidiPads::OnDestroy() {
    // Lights left on would show a stage that is gone.
    if (engine::MidiInput* input = engine::MidiInput::TryCurrent()) {
        for (const auto& [device, notes] : _lit) {
            for (int note : notes) {
                input->SendNote(device, note, 0);
            }
        }
    }
    _lit.clear();
    // Another component may have registered itself since, and its entry must stay.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

// Starts from the usual notes and lays the stored ones over a copy, so a bad entry halfway leaves
// _notes untouched. A stored list shorter than MaxPads is accepted, and the remaining pads keep
// their usual notes.
void MidiPads::LoadSettings() {
    _notes.clear();
    for (int pad = 0; pad < MaxPads; ++pad) {
        _notes.push_back(std::min(FirstNote + pad, 127));
    }
    const std::string text = engine::PlayerPrefs::GetString(NotesKey, "");
    if (!text.empty()) {
        // With exceptions turned off, broken text yields a discarded value, which fails the array
        // test below.
        const nlohmann::json stored = nlohmann::json::parse(text, nullptr, false);
        bool valid = stored.is_array() && stored.size() <= static_cast<std::size_t>(MaxPads);
        std::vector<int> notes = _notes;
        for (std::size_t pad = 0; valid && pad < stored.size(); ++pad) {
            valid = stored[pad].is_number_integer() && stored[pad].get<int>() >= 0 &&
                    stored[pad].get<int>() <= 127;
            if (valid) {
                notes[pad] = stored[pad].get<int>();
            }
        }
        // Duplicates are sought across the full map, usual notes included: a list whose single
        // entry is the usual note of pad 1 is refused, as pads 0 and 1 would share it.
        std::vector<int> sorted = notes;
        std::sort(sorted.begin(), sorted.end());
        valid = valid && std::adjacent_find(sorted.begin(), sorted.end()) == sorted.end();
        if (valid) {
            _notes = std::move(notes);
        } else {
            engine::Debug::LogWarning(std::string("MidiPads: the stored pad notes (") + NotesKey +
                                      ") are not a list of distinct notes 0-127; the pads use " +
                                      "their usual notes until a pad is learned again");
        }
    }
    // -1 stands for no shift controller, which makes Handle use the octave shift.
    const int shift = engine::PlayerPrefs::GetInt(ShiftKey, -1);
    _shiftController = shift >= 0 && shift <= 127 ? shift : -1;
}

int MidiPads::NoteOfPad(int pad) const {
    return pad >= 0 && pad < static_cast<int>(_notes.size()) ? _notes[pad] : -1;
}

int MidiPads::PadOfNote(int note) const {
    auto it = std::find(_notes.begin(), _notes.end(), note);
    return it == _notes.end() ? -1 : static_cast<int>(it - _notes.begin());
}

// Each kind of learning cancels the other, so at most one is pending. A pad out of range, such as
// -1, cancels pad learning.
void MidiPads::BeginLearn(int pad) {
    _learnShift = false;
    _learnPad = pad >= 0 && pad < MaxPads ? pad : -1;
}

void MidiPads::BeginLearnShift() {
    _learnPad = -1;
    _learnShift = true;
}

void MidiPads::UseOctaveShift() {
    _learnShift = false;
    _shiftController = -1;
    _shiftHeld.clear();
    engine::PlayerPrefs::SetInt(ShiftKey, -1);
    engine::PlayerPrefs::Save();
}

void MidiPads::ResetNotes() {
    engine::PlayerPrefs::DeleteKey(NotesKey);
    engine::PlayerPrefs::Save();
    LoadSettings();
}

// If another pad has the note, the two trade: with pad 0 on 36 and pad 3 on 39, teaching 39 to pad
// 0 moves pad 3 to 36. The pad must be in range, which BeginLearn ensures.
void MidiPads::Learn(int pad, int note) {
    const int other = PadOfNote(note);
    if (other >= 0 && other != pad) {
        _notes[static_cast<std::size_t>(other)] = _notes[static_cast<std::size_t>(pad)];
    }
    _notes[static_cast<std::size_t>(pad)] = note;
    SaveNotes();
    // Cleared before the event, so a listener can begin learning the next pad without having that
    // undone here.
    _learnPad = -1;
    PadLearned.Invoke(pad);
}

void MidiPads::SaveNotes() const {
    // Saved at once, as the settings' switches are: a learned map survives a crash too.
    engine::PlayerPrefs::SetString(NotesKey, nlohmann::json(_notes).dump());
    engine::PlayerPrefs::Save();
}

void MidiPads::Update() {
    engine::MidiInput* input = engine::MidiInput::TryCurrent();
    if (!input) {
        return;
    }
    _messages.clear();
    input->Poll(engine::Time::RealtimeSinceStartup(), _messages);
    for (const engine::MidiMessage& message : _messages) {
        Handle(message);
    }
    UpdateLights();
}

void MidiPads::Handle(const engine::MidiMessage& message) {
    // The first control change from any device is taken, whatever its value. It only names the
    // controller and does not count as holding shift.
    if (_learnShift && message.IsControlChange()) {
        _learnShift = false;
        _shiftController = message.Controller();
        _shiftHeld.clear();
        engine::PlayerPrefs::SetInt(ShiftKey, _shiftController);
        engine::PlayerPrefs::Save();
        return;
    }
    // Held state is kept per device, so shift on one controller leaves the pads of another alone.
    // A _shiftController of -1 matches no controller number.
    if (message.IsControlChange() && message.Controller() == _shiftController) {
        if (message.Value() >= ShiftHeldValue) {
            _shiftHeld.insert(message.device);
        } else {
            _shiftHeld.erase(message.device);
        }
        return;
    }
    if (!message.IsNoteOn()) {
        return;
    }
    if (_learnPad >= 0) {
        Learn(_learnPad, message.Note());
        return;
    }
    // Only the stage's pads count: on a stage of five, the note above pad 0 is pad 0 shifted,
    // not pad 12 of a grid the stage does not have.
    const ThemeManager* stage = GameManager::CurrentThemes.Get();
    const int pads = stage ? static_cast<int>(stage->SoundSlots().size()) : 0;
    // Without a stage the count is 0, so each note gives -1 and nothing is pressed.
    auto padOf = [&](int note) {
        const int pad = PadOfNote(note);
        return pad < pads ? pad : -1;
    };
    int pad = padOf(message.Note());
    bool shift = _shiftController >= 0 && _shiftHeld.contains(message.device);
    // A direct match wins; only then is the note tried an octave lower. With pad 0 on 36 and a
    // stage of five, note 48 becomes pad 0 with shift.
    if (pad < 0 && _shiftController < 0) {
        pad = padOf(message.Note() - 12);
        shift = true;
    }
    if (pad >= 0) {
        Press(pad, shift);
    }
}

// Casts a ray at the centre of the slot's screen rectangle, so a pad works only where a finger
// could reach. Anything outside the stage on top, such as a dialog, blocks the press, and so does
// a slot without a RectTransform.
bool MidiPads::TouchReaches(const SoundSlotTheme& slot) {
    const auto* rect = engine::RectTransform::Of(slot.GetGameObject());
    if (!rect) {
        return false;
    }
    const engine::GameObject* top = engine::EventSystem::RaycastTop(rect->ScreenRect().Center());
    if (IsInside(top, slot.GetGameObject())) {
        return true;
    }
    // Its performer and the rest of the stage may lie over a slot; a dialog's veil may not.
    if (const SoundBase* sound = slot.CurrentSound();
        sound && IsInside(top, sound->GetGameObject())) {
        return true;
    }
    const ThemeManager* stage = GameManager::CurrentThemes.Get();
    return stage && IsInside(top, stage->GetGameObject());
}

// With shift, a filled slot is cleared. Without it, a DJ pad is tapped, and a normal slot is muted
// or unmuted if filled; an empty normal slot ignores the press.
void MidiPads::Press(int pad, bool shift) {
    ThemeManager* stage = GameManager::CurrentThemes.Get();
    if (!stage || pad >= static_cast<int>(stage->SoundSlots().size())) {
        return;
    }
    SoundSlotTheme* slot = stage->SoundSlots()[static_cast<std::size_t>(pad)].Get();
    if (!slot || !slot->GetGameObject().ActiveInHierarchy() || !TouchReaches(*slot)) {
        return;
    }
    const bool holds = slot->CurrentSound() != nullptr || slot->IsActive();
    if (shift) {
        if (holds) {
            engine::Button* clear = slot->btnDelete.Get();
            // A DJ pad shows its controls once tapped while on, as a finger would find them.
            if (clear && !clear->GetGameObject().ActiveInHierarchy() &&
                UserData::ModeCurrentPlay == ModePlay::Dj) {
                Click(slot->btnSlot.Get());
            }
            Click(clear);
        }
    } else if (UserData::ModeCurrentPlay == ModePlay::Dj) {
        Click(slot->btnSlot.Get());
    } else if (holds) {
        Click(slot->btnMute.Get());
    }
}

// Returns notes rather than pads, so the result can be compared directly with _lit. Muted slots
// are left out and go dark.
std::set<int> MidiPads::SoundingNotes() const {
    std::set<int> notes;
    const ThemeManager* stage = GameManager::CurrentThemes.Get();
    if (!stage) {
        return notes;
    }
    const auto& slots = stage->SoundSlots();
    for (std::size_t pad = 0; pad < slots.size() && pad < _notes.size(); ++pad) {
        const SoundSlotTheme* slot = slots[pad].Get();
        // A DJ pad switched on waits for the next loop start: it lights when it sounds.
        const SoundBase* sound = slot ? slot->CurrentSound() : nullptr;
        if (sound && sound->isStartSound && !slot->IsMute()) {
            notes.insert(_notes[pad]);
        }
    }
    return notes;
}

// Needs a current MidiInput; Update has checked for one before calling.
void MidiPads::UpdateLights() {
    engine::MidiInput* input = engine::MidiInput::TryCurrent();
    const std::set<int> sounding = SoundingNotes();
    // Controllers unplugged keep no lights to switch off.
    std::erase_if(_lit, [&](const auto& entry) {
        const auto& devices = input->Devices();
        return std::none_of(devices.begin(), devices.end(),
                            [&](const engine::MidiDevice& d) { return d.id == entry.first; });
    });
    for (const engine::MidiDevice& device : input->Devices()) {
        if (!device.hasOutput) {
            continue;
        }
        // A newly connected device starts with an empty set, so it receives all the sounding notes
        // at once.
        std::set<int>& lit = _lit[device.id];
        for (int note : lit) {
            if (!sounding.contains(note)) {
                input->SendNote(device.id, note, 0);
            }
        }
        for (int note : sounding) {
            if (!lit.contains(note)) {
                input->SendNote(device.id, note, LightVelocity);
            }
        }
        // With {36, 38} lit and {38, 40} sounding, 36 was switched off, 40 switched on and nothing
        // sent for 38; the new set is the base for the next frame.
        lit = sounding;
    }
}
