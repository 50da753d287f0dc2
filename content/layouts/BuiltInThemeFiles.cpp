#include "content/layouts/ThemeFile.h"
#include "content/layouts/ThemeStageSpec.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSpecLoader.h"

namespace content::layouts {

namespace {

// The text of the built-in theme at `index`; the index check and its message are the sound
// loader's, so every reader of a built-in theme fails the same way.
const synth::EmbeddedFile& BuiltInText(synth::ThemeMode mode, int index) {
    (void)synth::LoadBuiltInThemeSoundSpec(mode, index);
    const std::string file = synth::ThemeNames(mode)[static_cast<std::size_t>(index)] + ".json";
    for (const synth::EmbeddedFile& embedded : synth::EmbeddedThemeFiles()) {
        if (embedded.name == file) {
            return embedded;
        }
    }
    throw synth::ThemeDataError(file + ": (file): not built in");
}

}  // namespace

ThemeStageSpec LoadBuiltInThemeStageSpec(synth::ThemeMode mode, int index) {
    const synth::EmbeddedFile& file = BuiltInText(mode, index);
    return ParseThemeStageSpec(file.text, std::string(file.name));
}

ThemeFile LoadBuiltInThemeFile(synth::ThemeMode mode, int index) {
    const synth::EmbeddedFile& file = BuiltInText(mode, index);
    return ParseThemeFile(file.text, std::string(file.name));
}

}  // namespace content::layouts
