#pragma once

#include <string>
#include <vector>

#include "engine/platform/MidiInput.h"

namespace engine {

// MIDI in memory, for tests and scripted runs: controllers are plugged in and out by hand,
// messages fed by hand come out of the next Poll, and notes sent back are kept. Main thread only.
class MidiMemoryInput final : public MidiInput {
  public:
    struct SentNote {
        int device = 0;
        int note = 0;
        int velocity = 0;
    };

    explicit MidiMemoryInput(bool available = true) : _available(available) {}

    // Returns the new controller's id.
    int Plug(std::string name, bool hasOutput = true);
    void Unplug(int device);
    void Feed(const MidiMessage& message) { _queue.push_back(message); }
    void FeedNoteOn(int device, int note, int velocity = 100) {
        Feed(MidiMessage::NoteOn(device, note, velocity));
    }

    // Notes sent back, oldest first.
    [[nodiscard]] const std::vector<SentNote>& Sent() const { return _sent; }
    void ClearSent() { _sent.clear(); }
    // Velocity of the last note sent to `device` for `note`; -1 when none was sent.
    [[nodiscard]] int LastVelocity(int device, int note) const;

    [[nodiscard]] bool IsAvailable() const override { return _available; }
    void Poll(double realSeconds, std::vector<MidiMessage>& out) override;
    [[nodiscard]] const std::vector<MidiDevice>& Devices() const override { return _devices; }
    void SendNote(int device, int note, int velocity) override;

  private:
    bool _available = true;
    int _nextId = 1;
    std::vector<MidiDevice> _devices;
    std::vector<MidiMessage> _queue;
    std::vector<SentNote> _sent;
};

}  // namespace engine
