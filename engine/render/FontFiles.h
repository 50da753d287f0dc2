#pragma once

#include <filesystem>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

// Where this machine keeps its font files. Reads the environment on every call (XDG_DATA_HOME,
// HOME, XDG_DATA_DIRS, KIVO_FONTS) and opens no font. Main thread only, like Font.

// Folders searched for fonts, in order: the user's (XDG_DATA_HOME, ~/.local/share/fonts,
// ~/.fonts), then each of XDG_DATA_DIRS, then the system's.
[[nodiscard]] std::vector<std::filesystem::path> FontSearchFolders();
// The first regular file named `fileName` anywhere below the search folders.
[[nodiscard]] std::optional<std::filesystem::path> FindFontFile(std::string_view fileName);
// Paths of a ':'-separated list such as KIVO_FONTS; empty parts are skipped.
[[nodiscard]] std::vector<std::filesystem::path> SplitFontPathList(std::string_view list);
// The files in KIVO_FONTS when it is set, else one Latin face, one CJK face and one face of
// symbols and emoji (drawn in the text's colour) found in the search folders (any may be
// missing, so the list may be short or empty).
[[nodiscard]] std::vector<std::filesystem::path> FindSystemFontFiles();

}  // namespace engine
