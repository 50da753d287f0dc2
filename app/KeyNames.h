#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

// The engine's name of a key ("Return", "BackSpace", "A", "7", "F1", "Shift") for a name as a
// script or SDL writes it, in any letter case ("return", "Backspace", "a", "Enter", "Keypad 7",
// "Left Shift", "/"); nothing for a key the game does not know.
[[nodiscard]] std::optional<std::string> EngineKeyName(std::string_view name);

}  // namespace app
