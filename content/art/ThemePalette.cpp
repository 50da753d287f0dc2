#include "content/art/ThemePalette.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace content::art {

namespace {

using engine::Color;

constexpr Color Hex(unsigned rgb) {
    return Color::FromRgba8(static_cast<std::uint8_t>((rgb >> 16) & 0xff),
                            static_cast<std::uint8_t>((rgb >> 8) & 0xff),
                            static_cast<std::uint8_t>(rgb & 0xff));
}

struct NamedPalette {
    std::string_view name;
    ThemePalette palette;
};

// Order of the normal themes; each DJ twin names its base after the "DJ_" prefix.
const NamedPalette kPalettes[] = {
    // Bright pop: night sky with a cyan light, candy families.
    {"Nimbus",
     {Hex(0x1d2250),
      Hex(0x0a0b1c),
      Hex(0x6fd8ff),
      Hex(0x2b3a78),
      Hex(0xff5fa2),
      Hex(0xffffff),
      {Hex(0xff5a5f), Hex(0xffc43d), Hex(0x2fd6a0), Hex(0x6c8cff)}}},
    // Harbour: deep sea blue under a warm lamp; brick, brass, teal, sea.
    {"harbor",
     {Hex(0x123a4a),
      Hex(0x061218),
      Hex(0xffc27a),
      Hex(0x23505c),
      Hex(0xe0893a),
      Hex(0xffffff),
      {Hex(0xc8483c), Hex(0xe6b33e), Hex(0x2aa39a), Hex(0x4d86c9)}}},
    // Mischief: purple night with a lime light.
    {"rat",
     {Hex(0x2e1a47),
      Hex(0x0e0817),
      Hex(0xb6ff4d),
      Hex(0x45306a),
      Hex(0x9b5cff),
      Hex(0xffffff),
      {Hex(0xff6b3d), Hex(0xc6f03a), Hex(0x3fd1c8), Hex(0xd86bff)}}},
    // Lantern: maroon dusk, orange glow, bells in gold.
    {"Lantern",
     {Hex(0x4a1626),
      Hex(0x14060b),
      Hex(0xffa646),
      Hex(0x6a2a2e),
      Hex(0xd9452b),
      Hex(0xfff3dc),
      {Hex(0xe04848), Hex(0xffc94a), Hex(0xf08c3c), Hex(0xe870a0)}}},
    // Marble: slate and glass, a pale cyan light.
    {"marble",
     {Hex(0x2c3440),
      Hex(0x0d1015),
      Hex(0xd8f6ff),
      Hex(0x46525f),
      Hex(0x6fb7d6),
      Hex(0x0d1015),
      {Hex(0xe07a8e), Hex(0xd9c9a0), Hex(0x7ad1c4), Hex(0x9fa8ff)}}},
    // Ember: charcoal with a glowing orange floor.
    {"Ember",
     {Hex(0x2a1410),
      Hex(0x0b0504),
      Hex(0xff6a2b),
      Hex(0x4a2116),
      Hex(0xff7b2e),
      Hex(0x1a0a05),
      {Hex(0xff4a3a), Hex(0xffb02e), Hex(0xe8d05a), Hex(0xff7fa8)}}},
    // Glacier: deep blue ice, cold cyan light.
    {"glacier",
     {Hex(0x123056),
      Hex(0x040c1a),
      Hex(0x9ff0ff),
      Hex(0x1f4a78),
      Hex(0x48b8e8),
      Hex(0x04101e),
      {Hex(0x6ea8ff), Hex(0xbff4ff), Hex(0x4fe0d0), Hex(0xb49bff)}}},
    // Meadow: dusk green, soft yellow light, soft shaded characters.
    {"meadow",
     {Hex(0x21452c),
      Hex(0x08140b),
      Hex(0xfff0a0),
      Hex(0x3a6a3c),
      Hex(0x7cc860),
      Hex(0x0b1a0c),
      {Hex(0xf0735a), Hex(0xf5d05c), Hex(0x78d27a), Hex(0x8fb4ff)},
      true}},
};

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

}  // namespace

ThemePalette PaletteForTheme(std::string_view themeName) {
    bool dj = false;
    std::string base = Lower(themeName);
    if (base.rfind("dj_", 0) == 0) {
        dj = true;
        base = base.substr(3);
    }
    ThemePalette palette = kPalettes[0].palette;
    for (const NamedPalette& entry : kPalettes) {
        if (Lower(entry.name) == base) {
            palette = entry.palette;
            break;
        }
    }
    if (dj) {
        // DJ stages are clubs: darker room, stronger light.
        palette.stageTop = Lighten(palette.stageTop, -0.25f);
        palette.stageBottom = Lighten(palette.stageBottom, -0.3f);
        float h = 0.0f;
        float s = 0.0f;
        float v = 0.0f;
        ToHsv(palette.light, h, s, v);
        palette.light = FromHsv(h, std::min(1.0f, s + 0.2f), 1.0f);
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
    float sign = (indexInFamily % 2 == 1) ? 1.0f : -1.0f;
    float hue = h + sign * 0.028f * static_cast<float>(step);
    hue -= std::floor(hue);
    float value = std::clamp(v + ((indexInFamily % 3) - 1) * 0.08f, 0.35f, 1.0f);
    float sat = std::clamp(s + ((indexInFamily % 2) ? -0.08f : 0.04f), 0.2f, 1.0f);
    return FromHsv(hue, sat, value);
}

Color FromHsv(float hue, float saturation, float value, float alpha) {
    hue -= std::floor(hue);
    float h6 = hue * 6.0f;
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
    hue = h - std::floor(h);
}

Color Lighten(Color color, float amount) {
    Color target = amount >= 0.0f ? Color::White() : Color::Black();
    Color out = Color::Lerp(color, target, std::fabs(amount));
    out.a = color.a;
    return out;
}

float Luma(Color color) {
    return 0.299f * color.r + 0.587f * color.g + 0.114f * color.b;
}

}  // namespace content::art
