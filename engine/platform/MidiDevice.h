#pragma once

#include <string>

namespace engine {

// A controller that is plugged in: its input and, when it has one, its output (for pad lights).
struct MidiDevice {
    int id = 0;  // stays the same while the controller stays plugged in; never reused in a run
    std::string name;
    bool hasOutput = false;
};

}  // namespace engine
