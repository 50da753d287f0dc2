#pragma once

#include <vector>

#include "engine/platform/MidiDevice.h"
#include "engine/platform/MidiMessage.h"

namespace engine {

// MIDI controllers as the game sees them: the ones plugged in, the short messages they sent
// since the last poll, and notes back to a controller's own output (its pad lights). The system
// implementation (MakeSystemMidiInput) opens every controller the sequencer shows and follows
// hot-plugging; MidiMemoryInput is the in-memory one tests feed. One MidiInput is current at a
// time (the last one made), which the game finds through TryCurrent(). Main thread only; the
// system implementation's driver thread only queues, and Poll takes the queue on the main thread.
class MidiInput {
  public:
    MidiInput();
    virtual ~MidiInput();
    MidiInput(const MidiInput&) = delete;
    MidiInput& operator=(const MidiInput&) = delete;

    // The live input, or nullptr when there is none.
    [[nodiscard]] static MidiInput* TryCurrent();

    // False when there is no MIDI system at all (no sequencer); then nothing ever arrives.
    [[nodiscard]] virtual bool IsAvailable() const = 0;
    // Looks for controllers plugged in or out when `realSeconds` (any steady time) has moved
    // PortScanSeconds since the last look, then appends what arrived, oldest first, to `out`.
    virtual void Poll(double realSeconds, std::vector<MidiMessage>& out) = 0;
    [[nodiscard]] virtual const std::vector<MidiDevice>& Devices() const = 0;
    // Note-on (velocity 1-127) or note-off (velocity 0) to the output of controller `device`;
    // nothing when it has no output or is gone.
    virtual void SendNote(int device, int note, int velocity) = 0;

    static constexpr double PortScanSeconds = 1.0;
};

}  // namespace engine
