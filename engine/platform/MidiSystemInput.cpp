/*
 * Finds, opens and reads the controllers of the ALSA sequencer. Two probe objects only list ports;
 * each controller found gets its own RtMidi input, and an output when one matches. Poll drives it
 * all: it rescans when due, which updates `_ports` and `_devices` together, then empties the queue
 * of each open port into the caller's list. SendNote finds the port by the same id that Devices()
 * reports. When the probes cannot be made, `_probeIn` stays null and Poll returns at once.
 */
#include "engine/platform/MidiSystemInput.h"

#include <unistd.h>

#include <RtMidi.h>

#include <algorithm>
#include <map>
#include <utility>

#include "engine/platform/Debug.h"

namespace engine {

namespace {

// ALSA names a port "Client:Port client:port"; the numbers change with every plug-in.
std::string WithoutAddress(const std::string& portName) {
    // "Pad:Pad MIDI 1 24:0" is cut at its last space to "Pad:Pad MIDI 1". "Pad:Port 1" has no
    // colon after its last space, so it is returned whole.
    const auto space = portName.find_last_of(' ');
    if (space != std::string::npos && portName.find(':', space) != std::string::npos) {
        return portName.substr(0, space);
    }
    return portName;
}

std::string ClientOf(const std::string& portName) {
    // Without a colon, find gives npos and substr returns the whole name.
    return portName.substr(0, portName.find(':'));
}

void LogMidiError(RtMidiError::Type type, const std::string& text, void* /*userData*/) {
    if (type == RtMidiError::WARNING || type == RtMidiError::DEBUG_WARNING) {
        return;  // RtMidi warns about ports that vanish between listing and opening
    }
    Debug::LogWarning("MIDI: " + text);
}

class SystemMidiInput final : public MidiInput {
  public:
    explicit SystemMidiInput(std::string clientName) : _clientName(std::move(clientName)) {
        // Asking RtMidi without a sequencer makes ALSA print to standard error; look first.
        if (access("/dev/snd/seq", R_OK | W_OK) != 0) {
            Unavailable("there is no ALSA sequencer to open");
            return;
        }
        try {
            // The constructors run before the callbacks are set, so a failure here arrives as an
            // exception.
            _probeIn = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, _clientName);
            _probeOut = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, _clientName);
            _probeIn->setErrorCallback(&LogMidiError);
            _probeOut->setErrorCallback(&LogMidiError);
        } catch (const RtMidiError& error) {
            // The input probe may already exist when the output probe fails. Both go, because a
            // non-null `_probeIn` is what counts as available.
            _probeIn.reset();
            _probeOut.reset();
            Unavailable(error.getMessage());
        }
    }

    [[nodiscard]] bool IsAvailable() const override { return _probeIn != nullptr; }
    [[nodiscard]] const std::vector<MidiDevice>& Devices() const override { return _devices; }

    void Poll(double realSeconds, std::vector<MidiMessage>& out) override {
        if (!_probeIn) {
            return;
        }
        // Scans at the first poll, after a full PortScanSeconds, and when the clock has gone back:
        // with the last scan at 50.0 and now 3.0, waiting for the difference would hold scans off
        // for 48 seconds.
        if (_lastScan < 0.0 || realSeconds - _lastScan >= PortScanSeconds ||
            realSeconds < _lastScan) {
            _lastScan = realSeconds;
            Scan();
        }
        for (auto& [name, port] : _ports) {
            for (;;) {
                _bytes.clear();
                port.in->getMessage(&_bytes);
                // getMessage leaves the vector empty once the port's queue has run dry.
                if (_bytes.empty()) {
                    break;
                }
                // Lets through channel messages only, status 0x80 to 0xEF. A two-byte one such as
                // 0xC0 0x05 goes out with data2 set to 0.
                if (_bytes[0] >= 0x80 && _bytes[0] < 0xF0 && _bytes.size() >= 2) {
                    out.push_back({port.id, _bytes[0], _bytes[1],
                                   _bytes.size() > 2 ? _bytes[2] : std::uint8_t{0}});
                }
            }
        }
    }

    void SendNote(int device, int note, int velocity) override {
        for (auto& [name, port] : _ports) {
            if (port.id == device && port.out) {
                // Sent on channel 0. A velocity of 200 is clamped to 127, while the note is
                // masked, so 130 would become 2.
                std::vector<unsigned char> message{
                    static_cast<unsigned char>(velocity > 0 ? 0x90 : 0x80),
                    static_cast<unsigned char>(note & 0x7F),
                    static_cast<unsigned char>(std::clamp(velocity, 0, 127))};
                port.out->sendMessage(&message);
            }
        }
    }

  private:
    // One opened controller. `out` stays null when it has no lights; destroying the entry closes
    // its connections.
    struct Port {
        int id = 0;
        std::unique_ptr<RtMidiIn> in;
        std::unique_ptr<RtMidiOut> out;
    };

    void Unavailable(const std::string& reason) {
        Debug::Log("MIDI is unavailable (" + reason + "); the game runs without MIDI controllers");
    }

    [[nodiscard]] bool IsForeign(const std::string& portName) const {
        const std::string client = ClientOf(portName);
        // rfind from position 0 tests for a prefix. The client's own ports are in the sequencer's
        // list too and would otherwise be opened as controllers.
        return client != _clientName && client.rfind("Midi Through", 0) != 0;
    }

    void Scan() {
        std::vector<std::string> inputs;
        std::vector<std::string> outputs;
        // Both lists are read in full before anything changes, so a failed read leaves the open
        // controllers as they were.
        try {
            for (unsigned i = 0, n = _probeIn->getPortCount(); i < n; ++i) {
                inputs.push_back(_probeIn->getPortName(i));
            }
            for (unsigned i = 0, n = _probeOut->getPortCount(); i < n; ++i) {
                outputs.push_back(_probeOut->getPortName(i));
            }
        } catch (const RtMidiError& error) {
            Debug::LogWarning("MIDI: the port list did not read: " + error.getMessage());
            return;
        }
        // Unplugged controllers go first, so a controller plugged back in is a new one.
        for (auto it = _ports.begin(); it != _ports.end();) {
            // Compared by full name, address included, so a controller that came back under other
            // numbers is dropped here and opened below with a new id.
            if (std::find(inputs.begin(), inputs.end(), it->first) == inputs.end()) {
                Debug::Log("MIDI controller gone: " + WithoutAddress(it->first));
                const int id = it->second.id;
                std::erase_if(_devices, [id](const MidiDevice& device) { return device.id == id; });
                it = _ports.erase(it);
            } else {
                ++it;
            }
        }
        for (unsigned i = 0; i < inputs.size(); ++i) {
            const std::string& name = inputs[i];
            if (!IsForeign(name) || _ports.contains(name)) {
                continue;
            }
            // `i` is also RtMidi's port number, since `inputs` holds every port in order, skipped
            // ones included.
            Open(name, i, outputs);
        }
    }

    // Builds the port in a local and registers it only at the end. Leaving early destroys what was
    // opened, and as the name is not in `_ports`, the next scan tries again.
    void Open(const std::string& name, unsigned index, const std::vector<std::string>& outputs) {
        Port port;
        try {
            port.in = std::make_unique<RtMidiIn>(RtMidi::LINUX_ALSA, _clientName, QueueSize);
            port.in->setErrorCallback(&LogMidiError);
            // System exclusive, timing and active sensing are dropped inside RtMidi, so they take
            // no room in the queue.
            port.in->ignoreTypes(true, true, true);
            port.in->openPort(index, "in");
            // With a callback set, RtMidi reports errors there instead of throwing, so a failed
            // open has to be asked for.
            if (!port.in->isPortOpen()) {
                return;
            }
            // The lights go back to the same controller only: its own port, else a port of
            // its client.
            auto match = std::find(outputs.begin(), outputs.end(), name);
            if (match == outputs.end()) {
                match = std::find_if(outputs.begin(), outputs.end(), [&](const std::string& out) {
                    return ClientOf(out) == ClientOf(name);
                });
            }
            if (match != outputs.end()) {
                port.out = std::make_unique<RtMidiOut>(RtMidi::LINUX_ALSA, _clientName);
                port.out->setErrorCallback(&LogMidiError);
                port.out->openPort(static_cast<unsigned>(match - outputs.begin()), "lights");
                if (!port.out->isPortOpen()) {
                    // The controller stays usable without lights: a null `out` makes hasOutput
                    // false and SendNote pass it by.
                    port.out.reset();
                }
            }
        } catch (const RtMidiError& error) {
            Debug::LogWarning("MIDI: " + WithoutAddress(name) +
                              " did not open: " + error.getMessage());
            return;
        }
        port.id = _nextId++;
        _devices.push_back({port.id, WithoutAddress(name), port.out != nullptr});
        Debug::Log("MIDI controller found: " + WithoutAddress(name) +
                   (port.out ? " (with pad lights)" : ""));
        // Comes last, because the move empties `port.out`, which the lines above still read.
        _ports.emplace(name, std::move(port));
    }

    // Notes a controller may send between two frames, with room to spare.
    static constexpr unsigned QueueSize = 1024;

    std::string _clientName;
    // The probes serve for listing ports only; notes travel through the objects in `_ports`.
    std::unique_ptr<RtMidiIn> _probeIn;
    std::unique_ptr<RtMidiOut> _probeOut;
    std::map<std::string, Port> _ports;
    std::vector<MidiDevice> _devices;
    // Kept between polls so that reading messages reuses its memory.
    std::vector<unsigned char> _bytes;
    double _lastScan = -1.0;
    int _nextId = 1;
};

}  // namespace

std::unique_ptr<MidiInput> MakeSystemMidiInput(const std::string& clientName) {
    return std::make_unique<SystemMidiInput>(clientName);
}

}  // namespace engine
