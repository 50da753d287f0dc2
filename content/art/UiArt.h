#pragma once

#include <string>

#include "content/art/ThemePalette.h"
#include "content/synth/ThemeSoundSpec.h"
#include "engine/render/Sprite.h"

namespace content::art {

// A sound's picker and DJ-pad icon (IconSize square): family colour and glyph (drum for
// beats, bolt for effects, note for melodies, microphone for voices). The on-look is bright with
// a white ring; the off-look is dimmed and flat.
inline constexpr int IconSize = 160;
struct SoundIcons {
    engine::Sprite on;
    engine::Sprite off;
};
SoundIcons DrawSoundIcons(engine::Color soundColor, synth::Family family,
                          const std::string& namePrefix);

// Side of a slot's mute, solo and delete controls, in canvas units; their pictures are drawn
// at this size.
inline constexpr int SlotControlSize = 80;

// The interface pictures of one theme. Sizes in pixels = canvas units at native size.
struct UiArt {
    engine::Sprite lockBadge;  // 96 x 96: padlock and "AD" on a gold disc
    engine::Sprite highlight;  // 360 x 440: soft glow behind a slot, in the stage light colour
    engine::Sprite muteOn;     // SlotControlSize square: speaker struck out (muted)
    engine::Sprite muteOff;    // speaker with waves
    engine::Sprite soloOn;     // SlotControlSize square: lit, soloing
    engine::Sprite soloOff;
    engine::Sprite deleteButton;   // SlotControlSize square
    engine::Sprite djMuteOverlay;  // 220 x 220: dark veil with a struck-out speaker
    engine::Sprite djRunningFill;  // 220 x 220: ring, meant for a radial fill
    engine::Sprite djWaiting;      // 220 x 220: three dots, shown until the next loop start
    engine::Sprite loopFillBar;    // 600 x 28 rounded bar, meant for a horizontal fill
    engine::Sprite background;     // 540 x 960: dark stage, coloured light, lit floor
    engine::Sprite button;         // 360 x 120, sliced (border 56 each side)
    engine::Sprite buttonPressed;
    engine::Sprite roundButton;  // 140 x 140
    engine::Sprite roundButtonPressed;
};

// Draws every picture. Deterministic. Main thread (it makes textures).
UiArt DrawUiArt(const ThemePalette& palette, const std::string& namePrefix);

// The settings and pause dialogs' pictures. Glyphs are white on transparent, 96 x 96.
struct SettingsArt {
    engine::Sprite music;          // two joined notes
    engine::Sprite sound;          // speaker with waves
    engine::Sprite vibration;      // phone with shake marks either side
    engine::Sprite switchOn;       // 150 x 84 pill in the accent, knob on the right
    engine::Sprite switchOff;      // grey pill, knob on the left
    engine::Sprite resume;         // play triangle
    engine::Sprite home;           // house
    engine::Sprite countdownRing;  // 300 x 300 ring in the stage light, meant for a radial fill
};

// Draws every picture of the two dialogs. Deterministic. Main thread (it makes textures).
SettingsArt DrawSettingsArt(const ThemePalette& palette, const std::string& namePrefix);

}  // namespace content::art
