#pragma once

#include <string>
#include <string_view>

#include "content/art/ThemePalette.h"
#include "content/layouts/ThemeStageSpec.h"
#include "content/synth/ThemeSoundSpec.h"

namespace content::layouts {

// One theme data file read whole: its song and sounds, its stage and its palette. Everything a
// theme is lives in this one file (content/themes/<name>.json). Plain data; any thread.
struct ThemeFile {
    synth::ThemeSoundSpec sound;
    ThemeStageSpec stage;
    art::ThemePalette palette;
};

// Reads every part of a theme file. Throws synth::ThemeDataError naming the file and the field
// ("rat.json: palette.accent: missing; ..."). Any thread.
ThemeFile ParseThemeFile(std::string_view jsonText, const std::string& sourceName);

// The built-in theme at `index` of `mode`'s list, read whole: what a stage needs before it is
// built. Throws synth::ThemeDataError for an index past the list or a broken file. Any thread.
ThemeFile LoadBuiltInThemeFile(synth::ThemeMode mode, int index);

}  // namespace content::layouts
