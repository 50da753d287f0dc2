#pragma once

#include <memory>
#include <string>

#include "engine/platform/MidiInput.h"

namespace engine {

// The system's MIDI: ALSA's sequencer through RtMidi. Every controller the sequencer lists is
// opened (its output too, for pad lights) and the list is looked at again every
// MidiInput::PortScanSeconds, so controllers can come and go while the game runs; ports of
// `clientName` itself and ALSA's "Midi Through" loopback are left alone. Without a sequencer
// (no sound system, a container) it logs once that MIDI is unavailable and stays empty. Main
// thread only.
[[nodiscard]] std::unique_ptr<MidiInput> MakeSystemMidiInput(const std::string& clientName);

}  // namespace engine
