#pragma once

#include <array>
#include <string>
#include <string_view>

#include "content/synth/ThemeSoundSpec.h"
#include "engine/core/Math.h"

namespace content::art {

// The colours one theme is drawn in: its stage, its light, its buttons and one base colour per
// sound family. Sounds of a family take shades of the family colour, so a player learns the
// families at a glance. Plain value; any thread.
struct ThemePalette {
    engine::Color stageTop;     // background gradient, top
    engine::Color stageBottom;  // background gradient, bottom
    engine::Color light;        // the coloured stage light
    engine::Color floor;        // the lit floor under the characters
    engine::Color accent;       // buttons
    engine::Color accentText;   // glyphs on buttons
    // Beats, effects, melodies, voices (the order of synth::Family).
    std::array<engine::Color, 4> family;
    // Soft 3D-like shading for performers and default characters.
    bool softShading = false;

    [[nodiscard]] engine::Color FamilyColor(synth::Family f) const {
        return family[static_cast<std::size_t>(f)];
    }
};

// Reads the "palette" object of a theme data file: "stageTop", "stageBottom", "light", "floor",
// "accent", "accentText" and "family" {"beats", "effects", "melodies", "voices"}, each
// "#rrggbb", and optional "softShading" (false). Throws synth::ThemeDataError naming the file
// and the field. Any thread.
ThemePalette ParseThemePalette(std::string_view jsonText, const std::string& sourceName);

// The palette of a built-in theme by its name ("Nimbus", "DJ_Ember"...), read from its file once.
// Throws synth::ThemeDataError for a name that is no built-in theme. Any thread.
ThemePalette PaletteForTheme(std::string_view themeName);

// The colour of the `indexInFamily`-th sound of a family: shades around the family colour, far
// enough apart that neighbours on a stage differ.
engine::Color SoundColor(const ThemePalette& palette, synth::Family family, int indexInFamily);

// Colour helpers shared by the art code. Hue in turns (0..1), saturation and value 0..1.
engine::Color FromHsv(float hue, float saturation, float value, float alpha = 1.0f);
void ToHsv(engine::Color color, float& hue, float& saturation, float& value);
// Towards white (amount > 0) or black (amount < 0), keeping alpha.
engine::Color Lighten(engine::Color color, float amount);
// The perceived brightness 0..1.
float Luma(engine::Color color);

}  // namespace content::art
