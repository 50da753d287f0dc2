/*
 * Turns a mode and list position, or a bare theme name, into a parsed sound spec from the text
 * embedded in the program. The name lookup only finds a position and hands it to the index
 * overload, so both routes pass the same checks. Name lists are built once and shared, while specs
 * are parsed anew on each call.
 */
#include "content/synth/BuiltInThemes.h"

#include "content/synth/ThemeList.h"
#include "content/synth/ThemeSpecLoader.h"

namespace content::synth {

// Both lists are built on the first call, whichever mode it asks for; the language makes that
// initialisation safe across threads.
const std::vector<std::string>& ThemeNames(ThemeMode mode) {
    // Never destroyed: synthesis workers may still read them while the program ends.
    static const auto* normal =
        new std::vector<std::string>(NormalThemeList.begin(), NormalThemeList.end());
    static const auto* dj = new std::vector<std::string>(DjThemeList.begin(), DjThemeList.end());
    return mode == ThemeMode::Dj ? *dj : *normal;
}

ThemeSoundSpec LoadBuiltInThemeSoundSpec(ThemeMode mode, int index) {
    const std::vector<std::string>& names = ThemeNames(mode);
    if (index < 0 || index >= static_cast<int>(names.size())) {
        throw ThemeDataError("theme index " + std::to_string(index) + " does not exist in " +
                             (mode == ThemeMode::Dj ? "DJ" : "normal") + " mode (0.." +
                             std::to_string(names.size() - 1) + ")");
    }
    // The match below is exact, case included: a theme listed as "rat" needs an embedded file
    // named "rat.json".
    const std::string file = names[index] + ".json";
    for (const EmbeddedFile& embedded : EmbeddedThemeFiles()) {
        if (embedded.name == file) {
            ThemeSoundSpec spec = ParseThemeSoundSpec(embedded.text, file);
            // The list position is what the unlock tables and saved beats key on.
            if (spec.name != names[index] || spec.index != index || spec.mode != mode) {
                throw ThemeDataError(file + ": name, mode, index: the file says " + spec.name +
                                     " at index " + std::to_string(spec.index) +
                                     " but is listed as " + names[index] + " at index " +
                                     std::to_string(index));
            }
            return spec;
        }
    }
    // Reached when a listed name has no embedded file, so the list and the embedded data disagree.
    throw ThemeDataError(file +
                         ": (file): not built into the program; run cmake again so the "
                         "build finds the files in content/themes");
}

// Normal is searched first, so a name in both lists gives the normal theme.
std::optional<ThemeSoundSpec> LoadBuiltInThemeSoundSpec(std::string_view name) {
    for (ThemeMode mode : {ThemeMode::Normal, ThemeMode::Dj}) {
        const std::vector<std::string>& names = ThemeNames(mode);
        for (std::size_t i = 0; i < names.size(); ++i) {
            if (names[i] == name) {
                return LoadBuiltInThemeSoundSpec(mode, static_cast<int>(i));
            }
        }
    }
    return std::nullopt;
}

}  // namespace content::synth
