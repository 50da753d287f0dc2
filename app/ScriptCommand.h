#pragma once

#include <string>
#include <vector>

#include "engine/core/Math.h"

namespace app {

// One parsed script line. Which fields count depends on the kind:
//   Tap: target            Drag: target, then target2 or point
//   Wait, WaitReal: seconds (game time / real time)
//   WaitFor: target, state (Visible or Hidden), seconds (the timeout)
//   Type: text             Key: text (the engine's key name), modifiers held around it
//   Pad: text (a gamepad button's engine name)
//   Screenshot: text (the file)
//   Expect: target, state, and text for Text
//   Tree: target (empty: every loaded scene)
//   Background: seconds    Network: flag (on)
//   Ads: text ("" prints the ad inspector, "show" / "hide" its overlay)
//   Midi: text ("note" or "cc"), point.x the note or controller, point.y the value
struct ScriptCommand {
    enum class Kind {
        Tap,
        Drag,
        Wait,
        WaitReal,
        WaitFor,
        Type,
        Key,
        Pad,
        Screenshot,
        Expect,
        Background,
        Network,
        Tree,
        Ads,
        Midi,
        Quit
    };
    enum class State { Visible, Hidden, Enabled, Disabled, Text, Inside, Playing, Paused };

    Kind kind = Kind::Quit;
    int line = 0;  // 1-based line in the script
    std::string target;
    std::string target2;
    bool hasPoint = false;
    engine::Vector2 point;  // drag end in screen pixels, origin top-left, y down
    double seconds = 0.0;
    State state = State::Visible;
    std::string text;
    std::vector<std::string> modifiers;  // "Shift", "Alt", "Control"
    bool flag = false;
};

}  // namespace app
