/*
 * Paints the toy characters from plain shapes, either as separate part sprites for a skeleton or
 * as one still picture. A CharacterLook carries the colours and an optional family, which picks
 * the accessory and the prop. Each Paint function draws around a point its caller passes in, so
 * DrawCharacterSprites can centre a part in its own image while DrawCharacterStill places the same
 * part on a shared one. Nothing is layered except by order: what is painted later covers what came
 * before, so the order of calls is part of the drawing.
 */
#include "content/art/CharacterPainter.h"

#include <array>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "content/art/CharacterGeometry.h"
#include "content/art/ThemePalette.h"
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
namespace g = geometry;

// Stroke width of the body and head; PaintArm gets the same 5 pixel rim from its pairs of widths.
constexpr float Outline = 5.0f;
const Color Ink = Color::FromRgba8(0x2a, 0x20, 0x2e);
const Color GlassBlue = Color::FromRgba8(0xa8, 0xe6, 0xff);

// Without soft the result is the flat colour. With it, the gradient's centre moves up and left and
// its reach grows past the shape: for radius 100 it starts 35 left and 45 above the centre and
// runs 145 pixels, so the far edge still falls inside the gradient.
Paint Shade(Color color, Vector2 centre, float radius, bool soft) {
    if (!soft) {
        return color;
    }
    // Light from the upper left, as on a soft plastic toy.
    return Paint::Radial(centre + Vector2{-0.35f * radius, -0.45f * radius}, 1.45f * radius,
                         Lighten(color, 0.4f), Lighten(color, -0.22f));
}

Rect CentredRect(Vector2 centre, Vector2 size) {
    return {centre.x - size.x * 0.5f, centre.y - size.y * 0.5f, size.x, size.y};
}

// Returns steps + 1 points, both ends included; steps must be at least 1 because it is a divisor.
// With y down, angles run clockwise on screen: 90 degrees is the bottom of the ellipse and 270 the
// top, so 20 to 160 sags and 195 to 345 arches.
std::vector<Vector2> Arc(Vector2 centre, Vector2 radii, float fromDeg, float toDeg, int steps) {
    std::vector<Vector2> points;
    points.reserve(static_cast<std::size_t>(steps) + 1);
    for (int i = 0; i <= steps; ++i) {
        float a =
            (fromDeg + (toDeg - fromDeg) * static_cast<float>(i) / static_cast<float>(steps)) *
            std::numbers::pi_v<float> / 180.0f;
        points.push_back({centre.x + radii.x * std::cos(a), centre.y + radii.y * std::sin(a)});
    }
    return points;
}

// Each part is painted around a centre in the target's pixels (y down), so the same code draws
// the part pictures and the still picture.

void PaintBody(Painter& p, Vector2 c, const CharacterLook& look) {
    // Two pixels smaller than the picture on each side, 166 by 146 in 170 by 150, as a margin for
    // the outline.
    Rect r = CentredRect(c, g::BodySize - Vector2{4.0f, 4.0f});
    p.FillRoundedRect(r, 66.0f, Shade(look.body, c, 80.0f, look.soft));
    p.FillEllipse(c + Vector2{0.0f, 18.0f}, {50.0f, 40.0f},
                  Lighten(look.body, 0.2f).WithAlpha(0.7f));
    // Stroked after the fills, which would otherwise cover the inner half of the line.
    p.StrokeRoundedRect(r, 66.0f, Outline, look.outline);
}

// The radii of 104 and 94 leave 6 pixels on every side of the 220 by 200 picture, enough for the
// outline around the ellipse.
void PaintHead(Painter& p, Vector2 c, const CharacterLook& look) {
    Vector2 radii = g::HeadRadii;
    p.FillEllipse(c, radii, Shade(look.head, c, radii.x, look.soft));
    p.StrokeEllipse(c, radii, Outline, look.outline);
    // Cheeks, under the eyes.
    Color cheek = Color::FromRgba8(0xff, 0x7a, 0x8a, 90);
    p.FillEllipse(c + Vector2{-62.0f, 22.0f}, {16.0f, 10.0f}, cheek);
    p.FillEllipse(c + Vector2{62.0f, 22.0f}, {16.0f, 10.0f}, cheek);
}

void PaintEyes(Painter& p, Vector2 c, const CharacterLook& look, bool open) {
    for (float side : {-1.0f, 1.0f}) {
        Vector2 e = c + Vector2{side * 34.0f, 0.0f};
        if (open) {
            p.FillEllipse(e, {19.0f, 24.0f}, Color::White());
            p.StrokeEllipse(e, {19.0f, 24.0f}, 3.0f, look.outline);
            // The pupil and its highlight have the same offset in both eyes, not a mirrored one,
            // so the eyes look the same way.
            p.FillCircle(e + Vector2{2.0f, 4.0f}, 11.0f, Ink);
            p.FillCircle(e + Vector2{-2.0f, -1.0f}, 4.0f, Color::White());
        } else {
            // The arc passes through 90 degrees, its lowest point, so a closed lid curves
            // downwards.
            auto lid = Arc(e, {16.0f, 9.0f}, 20.0f, 160.0f, 12);
            p.DrawPolyline(lid, 5.0f, Ink);
        }
    }
}

// The mouth has fixed colours; look is taken only to match the other part painters.
void PaintMouth(Painter& p, Vector2 c, const CharacterLook& look, bool open) {
    (void)look;
    if (open) {
        p.FillEllipse(c, {24.0f, 18.0f}, Color::FromRgba8(0x4a, 0x14, 0x24));
        p.FillEllipse(c + Vector2{0.0f, 9.0f}, {13.0f, 7.0f}, Color::FromRgba8(0xff, 0x80, 0x90));
        p.StrokeEllipse(c, {24.0f, 18.0f}, 3.5f, Ink);
    } else {
        // The arc's centre lies 8 above c, so the smile straddles it: the middle is at 14 - 8 = 6
        // below and the corners about 2 above.
        auto smile = Arc(c + Vector2{0.0f, -8.0f}, {20.0f, 14.0f}, 25.0f, 155.0f, 14);
        p.DrawPolyline(smile, 6.0f, Ink);
    }
}

// An arm from the shoulder, `degrees` away from hanging straight down (positive swings the
// hand towards +x).
void PaintArm(Painter& p, Vector2 shoulder, float degrees, const CharacterLook& look) {
    // Zero degrees gives (0, 1), straight down in pixels. At 15 degrees the hand lands about 19 to
    // the side and 71 below the shoulder.
    float a = degrees * std::numbers::pi_v<float> / 180.0f;
    Vector2 hand = shoulder + Vector2{std::sin(a), std::cos(a)} * g::ArmReach;
    // The rim is a wider shape underneath: 34 against 24 for the sleeve and radius 22 against 17
    // for the hand both leave 5 pixels. The hand comes second, so it covers the end of the sleeve.
    p.DrawLine(shoulder, hand, 34.0f, look.outline);
    p.DrawLine(shoulder, hand, 24.0f, Shade(look.body, shoulder, 40.0f, look.soft));
    p.FillCircle(hand, 22.0f, look.outline);
    p.FillCircle(hand, 17.0f, Shade(look.head, hand, 20.0f, look.soft));
}

void PaintHeadphones(Painter& p, Vector2 head, const CharacterLook& look) {
    Vector2 r = g::HeadRadii + Vector2{14.0f, 14.0f};
    // Arches over the top of the head. Its ends, about 114 to the side and 28 above the head
    // centre, fall inside the cups, which reach from 33 above to 41 below, so the cups painted
    // next hide them.
    auto band = Arc(head, r, 195.0f, 345.0f, 28);
    p.DrawPolyline(band, 22.0f, Ink);
    p.DrawPolyline(band, 13.0f, look.trim);
    for (float side : {-1.0f, 1.0f}) {
        Rect cup =
            CentredRect(head + Vector2{side * (g::HeadRadii.x + 4.0f), 4.0f}, {38.0f, 74.0f});
        p.FillRoundedRect(cup, 16.0f,
                          Shade(look.trim, {cup.x + 19.0f, cup.y + 37.0f}, 30.0f, look.soft));
        p.StrokeRoundedRect(cup, 16.0f, 4.0f, Ink);
        Rect pad =
            CentredRect(head + Vector2{side * (g::HeadRadii.x + 4.0f), 4.0f}, {14.0f, 44.0f});
        p.FillRoundedRect(pad, 7.0f, Lighten(look.trim, 0.45f));
    }
}

void PaintGoggles(Painter& p, Vector2 head, const CharacterLook& look) {
    // Antenna first, so the head-top band covers its foot.
    Vector2 top = head + Vector2{0.0f, -g::HeadRadii.y + 6.0f};
    Vector2 tip = top + Vector2{16.0f, -46.0f};
    p.DrawLine(top, tip, 7.0f, Ink);
    p.FillCircle(tip, 14.0f, Ink);
    p.FillCircle(tip, 10.0f, Lighten(look.body, 0.35f));
    // The goggles sit on the forehead: the eyes' centre is only 10 above the head centre. The
    // lenses still reach down to 19 above it and so overlap the tops of open eyes, which reach 34.
    float y = -46.0f;
    p.DrawLine(head + Vector2{-g::HeadRadii.x + 8.0f, y}, head + Vector2{g::HeadRadii.x - 8.0f, y},
               14.0f, Ink);
    for (float side : {-1.0f, 1.0f}) {
        Vector2 lens = head + Vector2{side * 36.0f, y};
        p.FillCircle(lens, 27.0f, look.trim);
        // Always soft, whatever the look says, so the glass keeps its gradient on flat characters
        // too.
        p.FillCircle(lens, 19.0f, Shade(GlassBlue, lens, 19.0f, true));
        p.FillCircle(lens + Vector2{-7.0f, -7.0f}, 5.0f, Color::White().WithAlpha(0.85f));
        p.StrokeCircle(lens, 27.0f, 4.0f, Ink);
    }
}

void PaintHat(Painter& p, Vector2 head, const CharacterLook& look) {
    // The brim lies 76 above the head centre and 10 to the right. The crown's lower edge ends one
    // pixel above the brim's centre line, so the brim ellipse, painted last, hides the join.
    Vector2 brim = head + Vector2{10.0f, -g::HeadRadii.y + 18.0f};
    Rect crown = CentredRect(brim + Vector2{0.0f, -40.0f}, {112.0f, 78.0f});
    p.FillRoundedRect(crown, 18.0f,
                      Shade(look.trim, {crown.x + 56.0f, crown.y + 39.0f}, 60.0f, look.soft));
    p.StrokeRoundedRect(crown, 18.0f, 4.0f, Ink);
    // Inset by 2 on each side to stay clear of the inner half of the crown's 4 pixel outline,
    // which is already painted.
    Rect band = {crown.x + 2.0f, crown.y + 50.0f, crown.width - 4.0f, 14.0f};
    p.FillRect(band, Lighten(look.body, 0.3f));
    p.FillEllipse(brim, {92.0f, 17.0f}, look.trim);
    p.StrokeEllipse(brim, {92.0f, 17.0f}, 4.0f, Ink);
}

void PaintScarf(Painter& p, Vector2 c, const CharacterLook& look) {
    Rect wrap = CentredRect(c + Vector2{0.0f, -16.0f}, {176.0f, 36.0f});
    Color fill = look.trim;
    Color stripe = Lighten(look.body, 0.45f);
    // Corners in order around the shape, as both the polygon and its closed outline need. The top
    // edge lies 8 pixels inside the wrap, which is painted later and covers it.
    std::array<Vector2, 4> tail = {
        Vector2{c.x + 30.0f, c.y - 6.0f}, Vector2{c.x + 66.0f, c.y - 6.0f},
        Vector2{c.x + 76.0f, c.y + 40.0f}, Vector2{c.x + 40.0f, c.y + 42.0f}};
    p.FillPolygon(tail, fill);
    p.DrawPolyline(tail, 4.0f, Ink, true);
    p.DrawLine({c.x + 38.0f, c.y + 24.0f}, {c.x + 72.0f, c.y + 22.0f}, 6.0f, stripe);
    p.FillRoundedRect(wrap, 18.0f, Shade(fill, c, 60.0f, look.soft));
    // Each stripe leans 16 pixels to the right on its way down and stops 4 short of the wrap's
    // edges; the outline follows, over everything.
    for (float x : {-50.0f, 0.0f, 50.0f}) {
        p.DrawLine({c.x + x - 8.0f, wrap.y + 4.0f}, {c.x + x + 8.0f, wrap.y + wrap.height - 4.0f},
                   7.0f, stripe);
    }
    p.StrokeRoundedRect(wrap, 18.0f, 4.0f, Ink);
}

// Dereferences the family unchecked, so callers must test that it is set.
void PaintProp(Painter& p, Vector2 c, const CharacterLook& look) {
    switch (*look.family) {
        case synth::Family::Beats:
            for (float side : {-1.0f, 1.0f}) {
                // Side flips both ends, to opposite sides, so the two sticks cross: one runs from
                // 30 left at the bottom to 22 right at the top.
                Vector2 a = c + Vector2{side * 30.0f, 34.0f};
                Vector2 b = c + Vector2{-side * 22.0f, -34.0f};
                p.DrawLine(a, b, 11.0f, Ink);
                p.DrawLine(a, b, 6.0f, Color::FromRgba8(0xf0, 0xd2, 0x9a));
                p.FillCircle(b, 8.0f, Color::FromRgba8(0xf0, 0xd2, 0x9a));
            }
            break;
        case synth::Family::Effects: {
            std::array<Vector2, 6> bolt = {c + Vector2{8, -40}, c + Vector2{-22, 6},
                                           c + Vector2{-2, 6},  c + Vector2{-10, 40},
                                           c + Vector2{24, -8}, c + Vector2{4, -8}};
            p.FillPolygon(bolt, Color::FromRgba8(0xff, 0xe0, 0x4a));
            p.DrawPolyline(bolt, 4.0f, Ink, true);
            break;
        }
        case synth::Family::Melodies:
            p.DrawLine(c + Vector2{10, 22}, c + Vector2{10, -36}, 7.0f, Ink);
            p.DrawLine(c + Vector2{10, -36}, c + Vector2{30, -20}, 7.0f, Ink);
            p.FillEllipse(c + Vector2{-2, 24}, {15, 11}, Ink);
            break;
        case synth::Family::Voices:
            p.DrawLine(c + Vector2{0, -6}, c + Vector2{0, 38}, 12.0f, Ink);
            p.FillCircle(c + Vector2{0, -18}, 20.0f, Ink);
            p.FillCircle(c + Vector2{0, -18}, 15.0f, Color::FromRgba8(0xc8, 0xcc, 0xd6));
            // Both grille lines stay inside the grey disc of radius 15: this one reaches 12 from
            // its centre, the next 13.
            p.DrawLine(c + Vector2{-12, -18}, c + Vector2{12, -18}, 2.5f, Ink);
            p.DrawLine(c + Vector2{0, -31}, c + Vector2{0, -5}, 2.5f, Ink);
            break;
    }
}

// Needs a set family, like PaintProp; HasHeadAccessory is the test to make first.
void PaintHeadAccessory(Painter& p, Vector2 headCentre, const CharacterLook& look) {
    switch (*look.family) {
        case synth::Family::Beats:
            PaintHeadphones(p, headCentre, look);
            break;
        case synth::Family::Effects:
            PaintGoggles(p, headCentre, look);
            break;
        case synth::Family::Melodies:
            PaintHat(p, headCentre, look);
            break;
        case synth::Family::Voices:
            break;  // the scarf sits on the body
    }
}

bool HasHeadAccessory(const CharacterLook& look) {
    return look.family && *look.family != synth::Family::Voices;
}

template <class Draw>
engine::Sprite MakeSprite(Vector2 size, const std::string& name, Draw&& draw) {
    // Fractions of a pixel in size are cut off. The painter draws straight into image, so all
    // drawing has to be done before the image is moved into the texture.
    Image image(static_cast<int>(size.x), static_cast<int>(size.y));
    Painter painter(image);
    draw(painter, size * 0.5f);
    return engine::Sprite(engine::Texture(std::move(image), name));
}

}  // namespace

// The look without a performer: greys only, and no family is assigned here. Trim just repeats the
// outline colour.
CharacterLook CharacterLook::Default(bool highlighted, bool soft) {
    CharacterLook look;
    if (highlighted) {
        look.body = Color::FromRgba8(0xf4, 0xf4, 0xf7);
        look.head = Color::White();
        look.outline = Color::FromRgba8(0xb0, 0xb4, 0xc4);
    } else {
        look.body = Color::FromRgba8(0x98, 0x98, 0xa2);
        look.head = Color::FromRgba8(0xb2, 0xb2, 0xba);
        look.outline = Color::FromRgba8(0x50, 0x50, 0x5a);
    }
    look.trim = look.outline;
    look.soft = soft;
    return look;
}

// One sound colour yields the whole look: the head is a lighter tint, trim and outline are
// successively stronger shifts the other way.
CharacterLook CharacterLook::Performer(Color soundColor, synth::Family family, bool soft) {
    CharacterLook look;
    look.body = soundColor;
    look.head = Lighten(soundColor, 0.18f);
    look.outline = Lighten(soundColor, -0.6f);
    look.trim = Lighten(soundColor, -0.4f);
    look.family = family;
    look.soft = soft;
    return look;
}

// The accessory, scarf and prop are assigned only when the family calls for them; otherwise those
// sprites stay as constructed.
CharacterSprites DrawCharacterSprites(const CharacterLook& look, const std::string& namePrefix) {
    CharacterSprites s;
    s.body = MakeSprite(g::BodySize, namePrefix + "body",
                        [&](Painter& p, Vector2 c) { PaintBody(p, c, look); });
    s.head = MakeSprite(g::HeadSize, namePrefix + "head",
                        [&](Painter& p, Vector2 c) { PaintHead(p, c, look); });
    s.eyesOpen = MakeSprite(g::EyesSize, namePrefix + "eyes_open",
                            [&](Painter& p, Vector2 c) { PaintEyes(p, c, look, true); });
    s.eyesClosed = MakeSprite(g::EyesSize, namePrefix + "eyes_closed",
                              [&](Painter& p, Vector2 c) { PaintEyes(p, c, look, false); });
    s.mouthClosed = MakeSprite(g::MouthSize, namePrefix + "mouth_closed",
                               [&](Painter& p, Vector2 c) { PaintMouth(p, c, look, false); });
    s.mouthOpen = MakeSprite(g::MouthSize, namePrefix + "mouth_open",
                             [&](Painter& p, Vector2 c) { PaintMouth(p, c, look, true); });
    s.arm = MakeSprite(g::ArmSize, namePrefix + "arm", [&](Painter& p, Vector2 c) {
        // ArmOffset is measured with y up, so adding its -44 to a y-down centre moves up to the
        // shoulder. In the 112 tall picture the shoulder is at 12 and the hand at 86, whose rim
        // ends at 108.
        PaintArm(p, c + Vector2{0.0f, g::ArmOffset.y}, 0.0f, look);
    });
    if (HasHeadAccessory(look)) {
        s.accessory =
            MakeSprite(g::AccessorySize, namePrefix + "accessory", [&](Painter& p, Vector2 c) {
                // The accessory picture is centred 110 - 90 = 20 above the head centre, so the
                // head belongs 20 below the middle of the picture: at 160 of 280.
                PaintHeadAccessory(p, c + Vector2{0.0f, g::AccessoryOffset.y - g::HeadOffset.y},
                                   look);
            });
    }
    // Comparing the optional directly is false when it is empty, so no separate test is needed.
    if (look.family == synth::Family::Voices) {
        s.scarf = MakeSprite(g::ScarfSize, namePrefix + "scarf",
                             [&](Painter& p, Vector2 c) { PaintScarf(p, c, look); });
    }
    if (look.family) {
        s.prop = MakeSprite(g::PropSize, namePrefix + "prop",
                            [&](Painter& p, Vector2 c) { PaintProp(p, c, look); });
    }
    return s;
}

Image DrawCharacterStill(const CharacterLook& look) {
    Image image(g::StillWidth, g::StillHeight);
    Painter p(image);
    const Vector2 feet{g::StillWidth * 0.5f, g::StillHeight - 8.0f};
    // Turns skeleton units, y up from the feet, into image pixels, y down. The feet are at (160,
    // 352), so the left shoulder (-78, 105) lands at (82, 247).
    auto at = [&](Vector2 skeleton) { return Vector2{feet.x + skeleton.x, feet.y - skeleton.y}; };
    const Vector2 head = g::Neck + g::HeadOffset;

    // Painted from back to front: arms behind the body, scarf over the body but under the head,
    // accessory over the face, prop over the hand. The left arm takes the negative angle so that
    // both hands swing outwards.
    PaintArm(p, at(g::ShoulderL), -g::ArmRestDegrees, look);
    PaintArm(p, at(g::ShoulderR), g::ArmRestDegrees, look);
    PaintBody(p, at(g::BodyOffset), look);
    if (look.family == synth::Family::Voices) {
        PaintScarf(p, at(g::ScarfOffset), look);
    }
    PaintHead(p, at(head), look);
    PaintEyes(p, at(g::Neck + g::EyesOffset), look, true);
    PaintMouth(p, at(g::Neck + g::MouthBone), look, false);
    if (HasHeadAccessory(look)) {
        PaintHeadAccessory(p, at(head), look);
    }
    if (look.family) {
        float a = g::ArmRestDegrees * std::numbers::pi_v<float> / 180.0f;
        // The same hand as PaintArm finds for the right arm, but in skeleton units, hence the
        // minus before the cosine: about (97, 34), which becomes pixel (257, 318). Keep the angle
        // and reach equal to the arm's, or the prop leaves the hand.
        Vector2 hand = g::ShoulderR + Vector2{std::sin(a), -std::cos(a)} * g::ArmReach;
        PaintProp(p, at(hand) + Vector2{6.0f, -20.0f}, look);
    }
    return image;
}

}  // namespace content::art
