#pragma once

#include <cstdint>

namespace engine {

// One short MIDI message from a controller: the status byte with its channel and two data bytes
// (notes and velocities 0-127). Longer messages (system exclusive, clock) are never passed on.
struct MidiMessage {
    int device = 0;  // MidiDevice::id of the controller that sent it
    std::uint8_t status = 0;
    std::uint8_t data1 = 0;
    std::uint8_t data2 = 0;

    [[nodiscard]] int Kind() const { return status & 0xF0; }
    [[nodiscard]] int Channel() const { return status & 0x0F; }
    // A note-on with velocity 0 is a note-off, as running-status controllers send it.
    [[nodiscard]] bool IsNoteOn() const { return Kind() == 0x90 && data2 > 0; }
    [[nodiscard]] bool IsNoteOff() const {
        return Kind() == 0x80 || (Kind() == 0x90 && data2 == 0);
    }
    [[nodiscard]] bool IsControlChange() const { return Kind() == 0xB0; }
    [[nodiscard]] int Note() const { return data1; }
    [[nodiscard]] int Velocity() const { return data2; }
    [[nodiscard]] int Controller() const { return data1; }
    [[nodiscard]] int Value() const { return data2; }

    [[nodiscard]] static MidiMessage NoteOn(int device, int note, int velocity, int channel = 0);
    [[nodiscard]] static MidiMessage NoteOff(int device, int note, int channel = 0);
    [[nodiscard]] static MidiMessage ControlChange(int device, int controller, int value,
                                                   int channel = 0);
};

}  // namespace engine
