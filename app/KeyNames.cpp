/*
 * Turns a key name from a script or SDL into the engine's spelling by trying one rule after
 * another: the alias table, digits, function keys, then single letters. The first rule that fits
 * decides, and a name that fits none gives nullopt.
 */
#include "app/KeyNames.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

namespace app {

namespace {

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The casts matter: tolower is undefined for a negative char, which bytes above 127 can
        // be.
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> EngineKeyName(std::string_view name) {
    // The size must match the rows. With fewer rows the rest would be empty pairs, and an empty
    // name would match one of them.
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 31> Keys{{
        {"Return", "Return"},
        {"Enter", "Return"},
        {"Escape", "Escape"},
        {"BackSpace", "BackSpace"},
        {"Tab", "Tab"},
        {"Space", "Space"},
        {"Left", "Left"},
        {"Right", "Right"},
        {"Up", "Up"},
        {"Down", "Down"},
        {"Delete", "Delete"},
        {"Home", "Home"},
        {"End", "End"},
        {"Keypad Enter", "Return"},
        {"AC Back", "Escape"},  // Android's back button, as SDL names it
        {"Esc", "Escape"},
        {"Shift", "Shift"},
        {"Left Shift", "Shift"},
        {"Right Shift", "Shift"},
        {"Alt", "Alt"},
        {"Left Alt", "Alt"},
        {"Right Alt", "Alt"},
        {"Control", "Control"},
        {"Ctrl", "Control"},
        {"Left Ctrl", "Control"},
        {"Right Ctrl", "Control"},
        {"/", "Slash"},
        {"Slash", "Slash"},
        {"Keypad /", "Slash"},
        {"?", "Question"},
        {"Question", "Question"},
    }};
    for (const auto& [alias, engineName] : Keys) {
        if (SameIgnoringCase(name, alias)) {
            return std::string(engineName);
        }
    }
    // Digits of the top row and of the keypad are the same keys to the game.
    std::string_view digit = name;
    // "Keypad 7" has 8 characters, 7 of them the prefix, which leaves "7". Only the copy is
    // shortened, so the rules below still see the whole name.
    if (digit.size() == 8 && SameIgnoringCase(digit.substr(0, 7), "Keypad ")) {
        digit.remove_prefix(7);
    }
    if (digit.size() == 1 && std::isdigit(static_cast<unsigned char>(digit[0]))) {
        return std::string(digit);
    }
    if ((name.size() == 2 || name.size() == 3) && (name[0] == 'F' || name[0] == 'f')) {
        const std::string_view number = name.substr(1);
        if (std::all_of(number.begin(), number.end(),
                        [](char c) { return std::isdigit(static_cast<unsigned char>(c)); })) {
            // At most two digits get here, so stoi cannot overflow. "f05" gives "F5", while "F0"
            // and "F13" fall through to nullopt.
            const int n = std::stoi(std::string(number));
            if (n >= 1 && n <= 12) {
                return "F" + std::to_string(n);
            }
        }
    }
    // A lone "f" is too short for the function key rule and becomes the letter "F" here.
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    }
    return std::nullopt;
}

}  // namespace app
