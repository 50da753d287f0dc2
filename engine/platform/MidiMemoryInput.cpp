/*
 * Keeps three lists: the plugged controllers, the messages waiting for the next Poll and the notes
 * sent back. The controller's id ties them together, so unplugging takes its entry and its waiting
 * messages away but leaves its sent notes readable.
 */
#include "engine/platform/MidiMemoryInput.h"

#include <algorithm>
#include <utility>

namespace engine {

int MidiMemoryInput::Plug(std::string name, bool hasOutput) {
    const int id = _nextId++;
    _devices.push_back({id, std::move(name), hasOutput});
    return id;
}

void MidiMemoryInput::Unplug(int device) {
    std::erase_if(_devices, [device](const MidiDevice& entry) { return entry.id == device; });
    // Whatever it sent and nobody polled went with it.
    std::erase_if(_queue, [device](const MidiMessage& entry) { return entry.device == device; });
}

int MidiMemoryInput::LastVelocity(int device, int note) const {
    // Searched from the newest end, so a note lit at 100 and then switched off gives 0.
    for (auto it = _sent.rbegin(); it != _sent.rend(); ++it) {
        if (it->device == device && it->note == note) {
            return it->velocity;
        }
    }
    return -1;
}

void MidiMemoryInput::Poll(double /*realSeconds*/, std::vector<MidiMessage>& out) {
    if (!_available) {
        // An unavailable input delivers nothing, so fed messages are dropped rather than kept.
        _queue.clear();
        return;
    }
    out.insert(out.end(), _queue.begin(), _queue.end());
    _queue.clear();
}

void MidiMemoryInput::SendNote(int device, int note, int velocity) {
    auto it = std::find_if(_devices.begin(), _devices.end(),
                           [device](const MidiDevice& entry) { return entry.id == device; });
    if (it == _devices.end() || !it->hasOutput) {
        return;
    }
    _sent.push_back({device, note, velocity});
}

}  // namespace engine
