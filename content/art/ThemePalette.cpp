/*
 * Turns the colour section of a theme's JSON into a palette and derives shades from it. Parsing
 * stops at the first missing or malformed field with an error naming the source and the field
 * path, so a returned palette has every required colour set. Shades for single sounds are
 * converted to hue, saturation and value, shifted there, and converted back to RGB. Nothing here
 * keeps state between calls.
 */
#include "content/art/ThemePalette.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <nlohmann/json.hpp>
#include <string>

#include "content/synth/ThemeSpecLoader.h"

namespace content::art {

namespace {

using engine::Color;

[[noreturn]] void Fail(const std::string& source, const std::string& field,
                       const std::string& message) {
    throw synth::ThemeDataError(source + ": " + field + ": " + message);
}

// The path and the key come separately so that a bad nested colour is reported in full, for
// example as palette.family.beats.
Color ReadColor(const nlohmann::json& object, const std::string& path, const char* key,
                const std::string& source) {
    const std::string field = path + "." + key;
    if (!object.contains(key)) {
        Fail(source, field, "missing; give the colour as \"#rrggbb\"");
    }
    const nlohmann::json& value = object.at(key);
    // A value that is not a string becomes an empty text, which fails the length test below, so it
    // is reported as a bad colour instead of raising a JSON type error.
    const std::string text = value.is_string() ? value.get<std::string>() : std::string();
    const bool hex = text.size() == 7 && text[0] == '#' &&
                     std::all_of(text.begin() + 1, text.end(),
                                 [](unsigned char c) { return std::isxdigit(c) != 0; });
    if (!hex) {
        Fail(source, field, "'" + value.dump() + "' is not a colour \"#rrggbb\"");
    }
    // stoul alone would also accept signs, spaces or a partial match, so this relies on the digit
    // check above. For "#ffc83a" the shifts split 0xffc83a into 255, 200 and 58.
    const unsigned rgb = static_cast<unsigned>(std::stoul(text.substr(1), nullptr, 16));
    return Color::FromRgba8(static_cast<std::uint8_t>((rgb >> 16) & 0xff),
                            static_cast<std::uint8_t>((rgb >> 8) & 0xff),
                            static_cast<std::uint8_t>(rgb & 0xff));
}

}  // namespace

ThemePalette ParseThemePalette(std::string_view jsonText, const std::string& sourceName) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(jsonText);
    } catch (const nlohmann::json::exception& error) {  // parse errors and number overflows
        Fail(sourceName, "(file)", std::string("not valid JSON: ") + error.what());
    }
    if (!root.is_object() || !root.contains("palette")) {
        Fail(sourceName, "palette",
             "missing; every theme names its colours (see docs/adding-a-theme.md)");
    }
    const nlohmann::json& object = root.at("palette");
    if (!object.is_object()) {
        Fail(sourceName, "palette", "must be an object of colours");
    }
    ThemePalette palette{};
    palette.stageTop = ReadColor(object, "palette", "stageTop", sourceName);
    palette.stageBottom = ReadColor(object, "palette", "stageBottom", sourceName);
    palette.light = ReadColor(object, "palette", "light", sourceName);
    palette.floor = ReadColor(object, "palette", "floor", sourceName);
    palette.accent = ReadColor(object, "palette", "accent", sourceName);
    palette.accentText = ReadColor(object, "palette", "accentText", sourceName);
    if (!object.contains("family") || !object.at("family").is_object()) {
        Fail(sourceName, "palette.family",
             "missing; one colour for each of beats, effects, melodies, voices");
    }
    const nlohmann::json& family = object.at("family");
    const char* families[] = {"beats", "effects", "melodies", "voices"};
    // The key order must match synth::Family, since FamilyColor indexes this array with the enum
    // value.
    for (std::size_t f = 0; f < palette.family.size(); ++f) {
        palette.family[f] = ReadColor(family, "palette.family", families[f], sourceName);
    }
    // When absent, the default false stays; a present value that is not a boolean, even 1 or null,
    // is an error.
    if (object.contains("softShading")) {
        if (!object.at("softShading").is_boolean()) {
            Fail(sourceName, "palette.softShading", "must be true or false");
        }
        palette.softShading = object.at("softShading").get<bool>();
    }
    return palette;
}

Color SoundColor(const ThemePalette& palette, synth::Family family, int indexInFamily) {
    float h = 0.0f;
    float s = 0.0f;
    float v = 0.0f;
    ToHsv(palette.FamilyColor(family), h, s, v);
    // Walk 0, +1, -1, +2, -2 ... small hue steps with alternating brightness, so five or six
    // sounds of one family stay recognisably of that family.
    int step = (indexInFamily + 1) / 2;
    // Odd indices go up in hue and even ones down: index 3 has step 2 and moves by +0.056 of a
    // turn, about 20 degrees; index 4 moves by the same amount the other way.
    float sign = (indexInFamily % 2 == 1) ? 1.0f : -1.0f;
    float hue = h + sign * 0.028f * static_cast<float>(step);
    hue -= std::floor(hue);
    // Value cycles through three offsets and saturation through two, so a pair of offsets repeats
    // only after six sounds. The lower clamps keep very dark or grey family colours visible and
    // tinted.
    float value = std::clamp(v + ((indexInFamily % 3) - 1) * 0.08f, 0.35f, 1.0f);
    float sat = std::clamp(s + ((indexInFamily % 2) ? -0.08f : 0.04f), 0.2f, 1.0f);
    return FromHsv(hue, sat, value);
}

Color FromHsv(float hue, float saturation, float value, float alpha) {
    hue -= std::floor(hue);
    float h6 = hue * 6.0f;
    // Rounding can leave hue at exactly 1, making h6 equal 6; the modulo sends that to sector 0,
    // as for hue 0. Hue 0.25 at full saturation and value gives sector 1, f = 0.5 and the colour
    // (0.5, 1, 0).
    int sector = static_cast<int>(h6) % 6;
    float f = h6 - std::floor(h6);
    float p = value * (1.0f - saturation);
    float q = value * (1.0f - saturation * f);
    float t = value * (1.0f - saturation * (1.0f - f));
    switch (sector) {
        case 0:
            return {value, t, p, alpha};
        case 1:
            return {q, value, p, alpha};
        case 2:
            return {p, value, t, alpha};
        case 3:
            return {p, q, value, alpha};
        case 4:
            return {t, p, value, alpha};
        default:
            return {value, p, q, alpha};
    }
}

void ToHsv(Color color, float& hue, float& saturation, float& value) {
    float maxC = std::max({color.r, color.g, color.b});
    float minC = std::min({color.r, color.g, color.b});
    float delta = maxC - minC;
    value = maxC;
    saturation = maxC > 0.0f ? delta / maxC : 0.0f;
    // A grey has no hue, and going on would divide by zero.
    if (delta <= 0.0f) {
        hue = 0.0f;
        return;
    }
    float h = 0.0f;
    if (maxC == color.r) {
        h = (color.g - color.b) / delta;
    } else if (maxC == color.g) {
        h = 2.0f + (color.b - color.r) / delta;
    } else {
        h = 4.0f + (color.r - color.g) / delta;
    }
    h /= 6.0f;
    // h is negative when red is largest and blue exceeds green: (1, 0, 0.5) gives -0.083, which
    // wraps to 0.917.
    hue = h - std::floor(h);
}

Color Lighten(Color color, float amount) {
    Color target = amount >= 0.0f ? Color::White() : Color::Black();
    Color out = Color::Lerp(color, target, std::fabs(amount));
    out.a = color.a;
    return out;
}

float Luma(Color color) {
    // The weights add up to 1, so white gives 1.
    return 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
}

}  // namespace content::art
