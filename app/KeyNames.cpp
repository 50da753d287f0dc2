#include "app/KeyNames.h"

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
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

}  // namespace

std::optional<std::string> EngineKeyName(std::string_view name) {
    static constexpr std::array<std::pair<std::string_view, std::string_view>, 16> Keys{{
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
    }};
    for (const auto& [alias, engineName] : Keys) {
        if (SameIgnoringCase(name, alias)) {
            return std::string(engineName);
        }
    }
    if (name.size() == 1 && std::isalpha(static_cast<unsigned char>(name[0]))) {
        return std::string(1, static_cast<char>(std::toupper(static_cast<unsigned char>(name[0]))));
    }
    return std::nullopt;
}

}  // namespace app
