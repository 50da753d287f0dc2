/*
 * Paints a theme's icons, controls, backdrop and dialog pictures from simple shapes and turns each
 * into a sprite. Two makers allocate the image, run a drawing lambda with a painter and the image
 * centre, then move the pixels into a texture; the lambda has finished before they return, so it
 * may capture locals by reference. Shape helpers draw relative to a given centre. Within a picture
 * later shapes cover earlier ones, so the order of calls is the layering. Coordinates are in
 * pixels with y growing downwards.
 */
#include "content/art/UiArt.h"

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"

namespace content::art {

namespace {

using engine::Color;
using engine::Image;
using engine::Paint;
using engine::Painter;
using engine::Rect;
using engine::Vector2;

constexpr float Pi = std::numbers::pi_v<float>;
// These two do not come from the palette, so the lock badge and the lit solo control look the same
// in every theme.
const Color Ink = Color::FromRgba8(0x1e, 0x1a, 0x24);
const Color Gold = Color::FromRgba8(0xff, 0xc8, 0x3a);

// The pixels are moved out of the image in the last step, so all painting has to happen inside
// `draw`.
template <class Draw>
engine::Sprite Make(int width, int height, const std::string& name, Draw&& draw) {
    Image image(width, height);
    Painter painter(image);
    draw(painter, Vector2{width * 0.5f, height * 0.5f});
    return engine::Sprite(engine::Texture(std::move(image), name));
}

// Draws on a `design` x `design` square, then scales it to `size`: the slot controls keep the
// drawing's proportions but come out at the size of their places, so showing one at its native
// size never grows the control.
template <class Draw>
engine::Sprite MakeScaled(int size, int design, const std::string& name, Draw&& draw) {
    Image drawn(design, design);
    Painter designPainter(drawn);
    draw(designPainter, Vector2{design * 0.5f, design * 0.5f});
    Image image(size, size);
    Painter painter(image);
    painter.DrawImage(drawn, Rect{0, 0, static_cast<float>(size), static_cast<float>(size)});
    return engine::Sprite(engine::Texture(std::move(image), name));
}

// Returns steps + 1 points, both ends included; steps divides, so it must be at least 1. Because y
// grows downwards, angles run clockwise on screen: 0 is right, 90 down, 180 left and 270 up. So
// 180 to 360 is an upper half circle and 10 to 170 a cup open at the top.
std::vector<Vector2> Arc(Vector2 c, float r, float fromDeg, float toDeg, int steps) {
    std::vector<Vector2> pts;
    for (int i = 0; i <= steps; ++i) {
        float a =
            (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) * Pi /
            180.0f;
        pts.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a)});
    }
    return pts;
}

// Every offset and width is multiplied by s, so the glyph scales around c as a whole. At s = 1 the
// shapes stay within about 50 units of c.
void Glyph(Painter& p, Vector2 c, float s, synth::Family family, Color ink) {
    switch (family) {
        case synth::Family::Beats: {
            // A drum: shell with lacing, a lighter head and two crossed sticks with tips.
            Rect shell{c.x - 32 * s, c.y - 4 * s, 64 * s, 36 * s};
            p.FillRoundedRect(shell, 8 * s, ink);
            std::vector<Vector2> lacing;
            for (int i = 0; i <= 6; ++i) {
                lacing.push_back(
                    {shell.x + 4 * s + i * 9.3f * s, i % 2 ? c.y + 26 * s : c.y + 4 * s});
            }
            // Translucent black darkens whatever ink lies below, so the lacing needs no colour of
            // its own; on white ink it is made stronger.
            Color lace = ink == Color::White() ? Color::Black().WithAlpha(0.35f)
                                               : Color::Black().WithAlpha(0.2f);
            p.DrawPolyline(lacing, 3 * s, lace);
            p.FillEllipse({c.x, c.y - 4 * s}, {32 * s, 11 * s}, ink);
            // Head and shell are filled with the same ink, so this outline is what sets them
            // apart.
            p.StrokeEllipse({c.x, c.y - 4 * s}, {32 * s, 11 * s}, 2.5f * s, lace);
            p.DrawLine({c.x - 30 * s, c.y - 42 * s}, {c.x + 10 * s, c.y - 10 * s}, 6 * s, ink);
            p.DrawLine({c.x + 30 * s, c.y - 42 * s}, {c.x - 10 * s, c.y - 10 * s}, 6 * s, ink);
            p.FillCircle({c.x - 30 * s, c.y - 42 * s}, 6 * s, ink);
            p.FillCircle({c.x + 30 * s, c.y - 42 * s}, 6 * s, ink);
            break;
        }
        case synth::Family::Effects: {
            // The corners are listed in order around the outline. (-2, 6) and (4, -8) point
            // inwards, so the shape is concave and reordering the points would break it.
            std::array<Vector2, 6> bolt = {
                Vector2{c.x + 8 * s, c.y - 40 * s}, Vector2{c.x - 22 * s, c.y + 6 * s},
                Vector2{c.x - 2 * s, c.y + 6 * s},  Vector2{c.x - 10 * s, c.y + 40 * s},
                Vector2{c.x + 24 * s, c.y - 8 * s}, Vector2{c.x + 4 * s, c.y - 8 * s}};
            p.FillPolygon(bolt, ink);
            break;
        }
        case synth::Family::Melodies:
            // The stem ends inside the note head, whose right edge is at -2 + 17 = 15, so the two
            // join without a gap.
            p.DrawLine({c.x + 12 * s, c.y + 22 * s}, {c.x + 12 * s, c.y - 36 * s}, 7 * s, ink);
            p.DrawLine({c.x + 12 * s, c.y - 36 * s}, {c.x + 32 * s, c.y - 22 * s}, 7 * s, ink);
            p.FillEllipse({c.x - 2 * s, c.y + 24 * s}, {17 * s, 12 * s}, ink);
            break;
        case synth::Family::Voices:
            // A corner radius of 14 is half the width of 28, which makes the body a capsule. The
            // cup below it bottoms out at -6 + 24 = 18, exactly where the stand begins.
            p.FillRoundedRect({c.x - 14 * s, c.y - 40 * s, 28 * s, 46 * s}, 14 * s, ink);
            p.DrawPolyline(Arc({c.x, c.y - 6 * s}, 24 * s, 10, 170, 16), 6 * s, ink);
            p.DrawLine({c.x, c.y + 18 * s}, {c.x, c.y + 34 * s}, 6 * s, ink);
            p.DrawLine({c.x - 14 * s, c.y + 36 * s}, {c.x + 14 * s, c.y + 36 * s}, 6 * s, ink);
            break;
    }
}

// The shape reaches from -26 to +4 across, so it sits left of c and leaves room on the right for
// waves or a cross. Callers shift c to balance the whole picture.
void Speaker(Painter& p, Vector2 c, float s, Color ink) {
    std::array<Vector2, 6> cone = {
        Vector2{c.x - 26 * s, c.y - 10 * s}, Vector2{c.x - 12 * s, c.y - 10 * s},
        Vector2{c.x + 4 * s, c.y - 26 * s},  Vector2{c.x + 4 * s, c.y + 26 * s},
        Vector2{c.x - 12 * s, c.y + 10 * s}, Vector2{c.x - 26 * s, c.y + 10 * s}};
    p.FillPolygon(cone, ink);
}

// r is half the side of the square the cross spans, so the arm tips lie about 1.4 r from c.
void Cross(Painter& p, Vector2 c, float r, float w, Color ink) {
    p.DrawLine({c.x - r, c.y - r}, {c.x + r, c.y + r}, w, ink);
    p.DrawLine({c.x - r, c.y + r}, {c.x + r, c.y - r}, w, ink);
}

// A round control: disc with a darker rim.
void Disc(Painter& p, Vector2 c, float r, Color fill) {
    // The shadow is drawn first and shows only as a crescent below the disc. It reaches r + 4
    // under the centre, so the image must have that much room: a radius of 48 on a 110 design ends
    // at 107.
    p.FillCircle(c + Vector2{0, 4}, r, Color::Black().WithAlpha(0.3f));
    // The highlight centre is 0.5 r away from c, up and to the left, so the farthest point of the
    // rim is 1.5 r from it. With that gradient radius the colour reaches plain `fill` just at the
    // lower right edge.
    p.FillCircle(
        c, r,
        Paint::Radial(c + Vector2{-r * 0.3f, -r * 0.4f}, r * 1.5f, Lighten(fill, 0.25f), fill));
    p.StrokeCircle(c, r, 4.0f, Lighten(fill, -0.45f));
}

// "AD" in strokes, centred on c, letters `h` tall.
void LettersAd(Painter& p, Vector2 c, float h, float w, Color ink) {
    float half = h * 0.5f;
    // The A spans -0.72 h to -0.12 h and the stem of the D starts at +0.12 h, leaving a gap of
    // 0.24 h between the strokes' centre lines. Changing one offset means checking the other.
    float ax = c.x - h * 0.42f;
    std::array<Vector2, 3> a = {Vector2{ax - h * 0.3f, c.y + half}, Vector2{ax, c.y - half},
                                Vector2{ax + h * 0.3f, c.y + half}};
    p.DrawPolyline(a, w, ink);
    p.DrawLine({ax - h * 0.16f, c.y + h * 0.12f}, {ax + h * 0.16f, c.y + h * 0.12f}, w, ink);
    float dx = c.x + h * 0.12f;
    std::vector<Vector2> d = {{dx + h * 0.2f, c.y + half},
                              {dx, c.y + half},
                              {dx, c.y - half},
                              {dx + h * 0.2f, c.y - half}};
    // The bowl starts at the last point listed above and ends at the first one, so stem and curve
    // form one closed outline.
    auto bowl = Arc({dx + h * 0.2f, c.y}, half, -90.0f, 90.0f, 12);
    d.insert(d.end(), bowl.begin(), bowl.end());
    p.DrawPolyline(d, w, ink, true);
}

}  // namespace

// The prefix is joined to the names without a separator, so a caller that wants one has to include
// it.
SoundIcons DrawSoundIcons(Color soundColor, synth::Family family, const std::string& namePrefix) {
    const int n = IconSize;
    auto draw = [&](bool on) {
        return Make(n, n, namePrefix + (on ? "icon_on" : "icon_off"), [&](Painter& p, Vector2 c) {
            // The off look moves 60% of the way to a fixed grey, which keeps a trace of the
            // sound's colour.
            Color fill =
                on ? soundColor : Color::Lerp(soundColor, Color::FromRgba8(0x50, 0x50, 0x58), 0.6f);
            Rect tile{10, 12, n - 20.0f, n - 20.0f};
            p.FillRoundedRect({tile.x, tile.y + 4, tile.width, tile.height}, 34,
                              Color::Black().WithAlpha(0.35f));
            // Gradient end points are in image coordinates, not relative to the shape, hence the
            // tile's own top and bottom.
            Paint face = on ? Paint::Linear({0, tile.y}, {0, tile.y + tile.height},
                                            Lighten(fill, 0.25f), Lighten(fill, -0.15f))
                            : Paint(fill);
            p.FillRoundedRect(tile, 34, face);
            // The tile is 140 square starting at (10, 12), so its centre is (80, 82); the shift by
            // 2 moves the glyph there from the image centre (80, 80).
            Glyph(p, c + Vector2{0, 2}, 1.25f, family, on ? Color::White() : Lighten(fill, 0.35f));
            // The on ring runs 4 from the image edge, outside the tile, while the off outline
            // follows the tile itself. Both icons keep the same tile place and size, so swapping
            // them does not move the glyph.
            if (on) {
                p.StrokeRoundedRect({4, 4, n - 8.0f, n - 8.0f}, 40, 5.0f, Color::White());
            } else {
                p.StrokeRoundedRect(tile, 34, 4.0f, Lighten(fill, -0.35f));
            }
        });
    };
    // The order must follow the fields of SoundIcons, on before off.
    return {draw(true), draw(false)};
}

UiArt DrawUiArt(const ThemePalette& palette, const std::string& namePrefix) {
    UiArt ui;
    const std::string& pre = namePrefix;

    ui.lockBadge = Make(96, 96, pre + "lock_badge", [](Painter& p, Vector2 c) {
        Disc(p, c, 42, Gold);
        // Padlock above the letters.
        p.DrawPolyline(Arc({c.x, c.y - 18}, 10, 180, 360, 12), 5.0f, Ink);
        // The body starts at -20, 2 above the ends of the shackle, so the two overlap. It ends at
        // 0, and the letters below, 22 tall around +17, begin at +6.
        p.FillRoundedRect({c.x - 15, c.y - 20, 30, 20}, 5, Ink);
        LettersAd(p, {c.x, c.y + 17}, 22, 4.5f, Ink);
    });

    ui.highlight = Make(360, 440, pre + "highlight", [&](Painter& p, Vector2 c) {
        Color glow = Lighten(palette.light, 0.3f);
        // The gradient radius equals the ellipse's vertical radius, so the glow fades to nothing
        // at the top and bottom. The sides are nearer, at 176 of 216, where alpha is still about
        // 0.16.
        p.FillEllipse(c, {176, 216},
                      Paint::Radial(c, 216,
                                    {{0.0f, glow.WithAlpha(0.75f)},
                                     {0.6f, glow.WithAlpha(0.35f)},
                                     {1.0f, glow.WithAlpha(0.0f)}}));
    });

    const Color control = Color::FromRgba8(0x3a, 0x3f, 0x52);
    const Color alarm = Color::FromRgba8(0xe8, 0x44, 0x4a);
    ui.muteOff = MakeScaled(SlotControlSize, 110, pre + "mute_off", [&](Painter& p, Vector2 c) {
        Disc(p, c, 48, control);
        Speaker(p, c + Vector2{-6, 0}, 1.0f, Color::White());
        p.DrawPolyline(Arc(c + Vector2{2, 0}, 14, -50, 50, 8), 5.0f, Color::White());
        p.DrawPolyline(Arc(c + Vector2{2, 0}, 25, -50, 50, 10), 5.0f, Color::White());
    });
    ui.muteOn = MakeScaled(SlotControlSize, 110, pre + "mute_on", [&](Painter& p, Vector2 c) {
        Disc(p, c, 48, alarm);
        Speaker(p, c + Vector2{-8, 0}, 1.0f, Color::White());
        Cross(p, c + Vector2{20, 0}, 9, 5.5f, Color::White());
    });
    // Head and shoulders of a person. The ink is a parameter because the off control is dark and
    // needs white, while the lit one is gold and needs the dark ink.
    auto soloGlyph = [](Painter& p, Vector2 c, Color ink) {
        p.FillCircle(c + Vector2{0, -12}, 12, ink);
        p.FillRoundedRect({c.x - 22, c.y + 4, 44, 24}, 12, ink);
    };
    ui.soloOff = MakeScaled(SlotControlSize, 110, pre + "solo_off", [&](Painter& p, Vector2 c) {
        Disc(p, c, 48, control);
        soloGlyph(p, c, Color::White());
    });
    ui.soloOn = MakeScaled(SlotControlSize, 110, pre + "solo_on", [&](Painter& p, Vector2 c) {
        // The halo goes under the disc and shows 6 units beyond it. With the centre at 55, its
        // radius of 54 just fits the 110 design.
        p.FillCircle(c, 54, Gold.WithAlpha(0.35f));
        Disc(p, c, 48, Gold);
        soloGlyph(p, c, Ink);
        p.StrokeCircle(c, 40, 3.0f, Ink);
    });
    ui.deleteButton = MakeScaled(SlotControlSize, 110, pre + "delete", [&](Painter& p, Vector2 c) {
        Disc(p, c, 48, control);
        Cross(p, c, 16, 8.0f, Color::White());
    });

    ui.djMuteOverlay = Make(220, 220, pre + "dj_mute", [&](Painter& p, Vector2 c) {
        p.FillRoundedRect({6, 6, 208, 208}, 40, Color::Black().WithAlpha(0.6f));
        Speaker(p, c + Vector2{-16, 0}, 1.6f, Color::White().WithAlpha(0.9f));
        Cross(p, c + Vector2{32, 0}, 14, 8.0f, alarm);
    });
    ui.djRunningFill = Make(220, 220, pre + "dj_fill", [&](Painter& p, Vector2 c) {
        p.StrokeCircle(c, 104, 14.0f, Lighten(palette.light, 0.2f));
    });
    ui.djWaiting = Make(220, 220, pre + "dj_wait", [&](Painter& p, Vector2 c) {
        p.FillRoundedRect({6, 6, 208, 208}, 40, Color::Black().WithAlpha(0.35f));
        for (int i = 0; i < 3; ++i) {
            // The dots brighten from left to right, with alpha 0.45, 0.70 and 0.95.
            float alpha = 0.45f + 0.25f * static_cast<float>(i);
            p.FillCircle(c + Vector2{(i - 1) * 44.0f, 0}, 15, Color::White().WithAlpha(alpha));
        }
    });
    ui.loopFillBar = Make(600, 28, pre + "loop_fill", [&](Painter& p, Vector2) {
        // The corner radius is half the height, so the ends are round. The gradient spans the full
        // 600, so a partly filled bar shows mainly the light colour and the accent comes in near
        // the end.
        p.FillRoundedRect({0, 0, 600, 28}, 14,
                          Paint::Linear({0, 0}, {600, 0}, palette.light, palette.accent));
    });

    ui.background = Make(540, 960, pre + "background", [&](Painter& p, Vector2 c) {
        p.FillRect({0, 0, 540, 960},
                   Paint::Linear({0, 0}, {0, 960}, palette.stageTop, palette.stageBottom));
        // A cone of light from above onto the floor.
        std::array<Vector2, 4> beam = {Vector2{c.x - 40, 0}, Vector2{c.x + 40, 0},
                                       Vector2{540 + 40, 700}, Vector2{-40, 700}};
        // The beam fades from 0.35 to 0.04 on its way down, and its lower corners lie 40 beyond
        // the image sides, so its slanted edges leave the picture before the bottom.
        p.FillPolygon(beam, Paint::Linear({0, 0}, {0, 700}, palette.light.WithAlpha(0.35f),
                                          palette.light.WithAlpha(0.04f)));
        // Drawn after the beam, whose straight lower end at 700 falls inside this ellipse and is
        // covered by it. The gradient radius matches the width, so the floor fades towards the
        // sides but keeps a clear front edge.
        p.FillEllipse({c.x, 720}, {300, 90},
                      Paint::Radial({c.x, 720}, 300,
                                    {{0.0f, palette.floor.WithAlpha(0.95f)},
                                     {0.7f, palette.floor.WithAlpha(0.5f)},
                                     {1.0f, palette.floor.WithAlpha(0.0f)}}));
        p.FillEllipse({c.x, 700}, {220, 40}, palette.light.WithAlpha(0.18f));
        // A few lamps along the top.
        for (int i = 0; i < 5; ++i) {
            // The lamps stand at x = 60, 165, 270, 375 and 480, symmetric about the centre of the
            // 540 wide image.
            Vector2 lamp{60.0f + 105.0f * i, 40.0f};
            p.FillCircle(lamp, 22, palette.light.WithAlpha(0.25f));
            p.FillCircle(lamp, 9, Lighten(palette.light, 0.5f));
        }
    });

    auto button = [&](bool pressed) {
        return Make(
            360, 120, pre + (pressed ? "button_pressed" : "button"), [&](Painter& p, Vector2) {
                Color face = pressed ? Lighten(palette.accent, -0.2f) : palette.accent;
                float drop = pressed ? 2.0f : 8.0f;
                p.FillRoundedRect({4, 4 + drop, 352, 104}, 52, Lighten(palette.accent, -0.45f));
                // When pressed, the face moves down from 4 to 10 and the gloss below from 12 to
                // 18, the same 6 pixels, so they travel as one.
                p.FillRoundedRect({4, pressed ? 10.0f : 4.0f, 352, 104}, 52,
                                  Paint::Linear({0, 4}, {0, 108}, Lighten(face, 0.2f), face));
                p.FillRoundedRect({30, pressed ? 18.0f : 12.0f, 300, 26}, 13,
                                  Color::White().WithAlpha(0.18f));
            });
    };
    ui.button = button(false);
    // The corners have radius 52 and start 4 in from the edge, so 56 takes in each curve whole and
    // slicing stretches only straight parts. Changing the radius or the inset means changing this
    // too.
    ui.button.border = {56, 56, 56, 56};
    ui.buttonPressed = button(true);
    // The same border as the normal button, so both stretch alike when one replaces the other.
    ui.buttonPressed.border = {56, 56, 56, 56};
    auto round = [&](bool pressed) {
        return Make(140, 140, pre + (pressed ? "round_pressed" : "round"),
                    [&](Painter& p, Vector2 c) {
                        // Pressing shrinks the disc by 4 and lowers it by 3. Unpressed, the shadow
                        // ends at 70 + 4 + 64 = 138, inside the 140 image.
                        Disc(p, c + Vector2{0, pressed ? 3.0f : 0.0f}, pressed ? 60.0f : 64.0f,
                             pressed ? Lighten(palette.accent, -0.2f) : palette.accent);
                    });
    };
    ui.roundButton = round(false);
    ui.roundButtonPressed = round(true);
    return ui;
}

SettingsArt DrawSettingsArt(const ThemePalette& palette, const std::string& namePrefix) {
    SettingsArt art;
    // Unlike the other two drawing functions, this one adds its own separator after the prefix.
    const std::string pre = namePrefix + "/settings_";
    const Color ink = Color::White();
    art.music = Make(96, 96, pre + "music", [&](Painter& p, Vector2 c) {
        p.FillEllipse(c + Vector2{-22, 24}, {14, 11}, ink);
        p.FillEllipse(c + Vector2{20, 16}, {14, 11}, ink);
        p.DrawLine(c + Vector2{-9, 24}, c + Vector2{-9, -30}, 7.0f, ink);
        p.DrawLine(c + Vector2{33, 16}, c + Vector2{33, -38}, 7.0f, ink);
        // The beam rises by 8 from left to right, as the note heads do, so both stems are equally
        // long at 54.
        p.DrawLine(c + Vector2{-9, -30}, c + Vector2{33, -38}, 12.0f, ink);
    });
    art.sound = Make(96, 96, pre + "sound", [&](Painter& p, Vector2 c) {
        Speaker(p, c + Vector2{-12, 0}, 1.1f, ink);
        p.DrawPolyline(Arc(c + Vector2{4, 0}, 22, -45, 45, 12), 6.0f, ink);
        p.DrawPolyline(Arc(c + Vector2{4, 0}, 36, -45, 45, 12), 6.0f, ink);
    });
    art.vibration = Make(96, 96, pre + "vibration", [&](Painter& p, Vector2 c) {
        p.StrokeRoundedRect({c.x - 16, c.y - 32, 32, 64}, 8, 6.0f, ink);
        p.FillCircle(c + Vector2{0, 22}, 4, ink);
        // `side` mirrors both the position and the zigzag, so the teeth point away from the phone
        // on each side.
        for (float side : {-1.0f, 1.0f}) {
            const float x = c.x + side * 28;
            p.DrawPolyline(
                std::array<Vector2, 4>{Vector2{x, c.y - 18}, Vector2{x + side * 8, c.y - 6},
                                       Vector2{x, c.y + 6}, Vector2{x + side * 8, c.y + 18}},
                5.0f, ink);
        }
    });
    auto pill = [&](bool on) {
        return Make(150, 84, pre + (on ? "switch_on" : "switch_off"),
                    [&, on](Painter& p, Vector2 c) {
                        const Color face = on ? palette.accent : Color{0.45f, 0.45f, 0.52f, 1.0f};
                        p.FillRoundedRect({4, 8, 142, 72}, 36, Lighten(face, -0.4f));
                        p.FillRoundedRect({4, 4, 142, 72}, 36, face);
                        // The knob centre is 38 in from the pill's end, so its radius of 30 leaves
                        // 8 free there: x is 108 when on and 42 when off. Its height, c.y - 2 =
                        // 40, is the middle of the face, which spans 4 to 76.
                        const float x = on ? 146 - 38 : 4 + 38;
                        p.FillCircle({x, c.y - 2}, 30, Color::White());
                        if (on) {
                            p.FillCircle({x, c.y - 2}, 10, palette.accent);
                        }
                    });
    };
    art.switchOn = pill(true);
    art.switchOff = pill(false);
    art.resume = Make(96, 96, pre + "resume", [&](Painter& p, Vector2 c) {
        // The triangle reaches farther right than left, which puts its centre of mass within 3
        // pixels of the image centre.
        p.FillPolygon(
            std::array<Vector2, 3>{c + Vector2{-20, -30}, c + Vector2{-20, 30}, c + Vector2{32, 0}},
            ink);
    });
    art.home = Make(96, 96, pre + "home", [&](Painter& p, Vector2 c) {
        p.FillPolygon(
            std::array<Vector2, 3>{c + Vector2{-38, -2}, c + Vector2{0, -36}, c + Vector2{38, -2}},
            ink);
        // The walls start 2 above the roof's lower edge so that no seam shows.
        p.FillRect({c.x - 26, c.y - 4, 52, 38}, ink);
        // The door ends at 12 + 22 = 34, level with the bottom of the walls. It is painted in the
        // accent, not cut out.
        p.FillRect({c.x - 9, c.y + 12, 18, 22}, palette.accent);
    });
    art.countdownRing = Make(300, 300, pre + "countdown_ring", [&](Painter& p, Vector2 c) {
        // The stroke reaches about 136 + 11 = 147 from the centre, within the 150 available.
        p.StrokeCircle(c, 136, 22.0f, Lighten(palette.light, 0.2f));
    });
    return art;
}

}  // namespace content::art
