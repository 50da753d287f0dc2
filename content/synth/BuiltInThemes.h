#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "content/synth/ThemeSoundSpec.h"

namespace content::synth {

// The theme data files (content/themes/<name>.json) are compiled into the program: the build
// turns each file into a byte array (EmbedFiles.cmake), so the game needs no data folder and
// runs from anywhere. Editing a file triggers the regeneration. A developer can still try a
// changed file without rebuilding through LoadThemeSoundSpecFile. Any thread.

struct EmbeddedFile {
    std::string_view name;  // file name, e.g. "rat.json"
    std::string_view text;
};

std::span<const EmbeddedFile> EmbeddedThemeFiles();

// Theme names in theme-index order (also the analytics names and the file names): one per file
// in content/themes, ordered by the files' "index" (ThemeList.h, made by the build).
const std::vector<std::string>& ThemeNames(ThemeMode mode);

// The built-in theme at `index` of the mode's list. Throws ThemeDataError when there is none
// or its file is broken.
ThemeSoundSpec LoadBuiltInThemeSoundSpec(ThemeMode mode, int index);

// The built-in theme called `name` ("Lantern", "DJ_rat") in either mode; nullopt when no theme
// has that name. Throws ThemeDataError when its file is broken.
std::optional<ThemeSoundSpec> LoadBuiltInThemeSoundSpec(std::string_view name);

}  // namespace content::synth
