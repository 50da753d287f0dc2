/*
 * Builds short MIDI messages with each byte masked into its range, and keeps the one pointer
 * through which the game finds its input: making an input takes the pointer over, destroying it
 * gives the pointer up.
 */
#include "engine/platform/MidiInput.h"

namespace engine {

namespace {

MidiInput* g_current = nullptr;

std::uint8_t Status(int kind, int channel) {
    // Channel 17 wraps to 1, so 0x90 becomes 0x91 and the kind bits stay intact.
    return static_cast<std::uint8_t>(kind | (channel & 0x0F));
}

std::uint8_t Data(int value) {
    return static_cast<std::uint8_t>(value & 0x7F);
}

}  // namespace

MidiMessage MidiMessage::NoteOn(int device, int note, int velocity, int channel) {
    return {device, Status(0x90, channel), Data(note), Data(velocity)};
}

MidiMessage MidiMessage::NoteOff(int device, int note, int channel) {
    return {device, Status(0x80, channel), Data(note), 0};
}

MidiMessage MidiMessage::ControlChange(int device, int controller, int value, int channel) {
    return {device, Status(0xB0, channel), Data(controller), Data(value)};
}

MidiInput::MidiInput() {
    g_current = this;
}

MidiInput::~MidiInput() {
    // An older input destroyed after a newer one was made must not unregister the newer one.
    if (g_current == this) {
        g_current = nullptr;
    }
}

MidiInput* MidiInput::TryCurrent() {
    return g_current;
}

}  // namespace engine
