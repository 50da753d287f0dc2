/*
 * Looks up a built-in theme's palette by name, parsing its embedded JSON on first use and
 * returning copies from a cache afterwards.
 */
#include <map>
#include <mutex>

#include "content/art/ThemePalette.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSpecLoader.h"

namespace content::art {

ThemePalette PaletteForTheme(std::string_view themeName) {
    // Menus and stages ask for palettes many times a frame while dressing; parse each file once.
    static std::mutex mutex;
    // The transparent std::less<> lets find take the string_view without building a string.
    static std::map<std::string, ThemePalette, std::less<>> cache;
    // Held through the parse too, so two threads cannot parse the same theme twice.
    std::lock_guard<std::mutex> lock(mutex);
    if (auto found = cache.find(themeName); found != cache.end()) {
        return found->second;
    }
    const std::string file = std::string(themeName) + ".json";
    for (const synth::EmbeddedFile& embedded : synth::EmbeddedThemeFiles()) {
        if (embedded.name == file) {
            const ThemePalette palette = ParseThemePalette(embedded.text, file);
            // Reached only after a successful parse; a failing name is tried afresh on every call.
            cache.emplace(std::string(themeName), palette);
            return palette;
        }
    }
    throw synth::ThemeDataError(file +
                                ": (file): no such theme is built in; themes are the files "
                                "in content/themes");
}

}  // namespace content::art
