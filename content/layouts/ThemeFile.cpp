/*
 * Parses the same text once for each part, so an error in the sounds ends the read before stage or
 * palette is reached.
 */
#include "content/layouts/ThemeFile.h"

#include "content/synth/ThemeSpecLoader.h"

namespace content::layouts {

ThemeFile ParseThemeFile(std::string_view jsonText, const std::string& sourceName) {
    ThemeFile file;
    file.sound = synth::ParseThemeSoundSpec(jsonText, sourceName);
    file.stage = ParseThemeStageSpec(jsonText, sourceName);
    file.palette = art::ParseThemePalette(jsonText, sourceName);
    return file;
}

}  // namespace content::layouts
