#pragma once

#include <optional>

#include "content/synth/ThemeSoundSpec.h"
#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"

namespace content::art {

// The colours and costume of one character: the grey default character has no family and no
// accessory; a performer wears its family's accessory (headphones for beats, goggles and an
// antenna for effects, a hat for melodies, a scarf for voices) and holds its family's prop.
struct CharacterLook {
    engine::Color body;
    engine::Color head;
    engine::Color outline;
    engine::Color trim;  // accessory and prop colour
    std::optional<synth::Family> family;
    bool soft = false;  // radial shading instead of flat fills

    // The grey default character, or its white highlighted look.
    static CharacterLook Default(bool highlighted, bool soft);
    static CharacterLook Performer(engine::Color soundColor, synth::Family family, bool soft);
};

// The pictures of one character's parts, sized and placed as in CharacterGeometry.h. Sprites
// that a look lacks (accessory, scarf and prop of the default character) are empty.
struct CharacterSprites {
    engine::Sprite body;
    engine::Sprite head;
    engine::Sprite eyesOpen;
    engine::Sprite eyesClosed;
    engine::Sprite mouthClosed;
    engine::Sprite mouthOpen;
    engine::Sprite arm;
    engine::Sprite accessory;  // around the head
    engine::Sprite scarf;      // at the neck
    engine::Sprite prop;       // held in the right hand
};

// Draws every part of a look into its own texture. Deterministic. Main thread (it makes
// textures).
CharacterSprites DrawCharacterSprites(const CharacterLook& look, const std::string& namePrefix);

// The whole character at rest in one picture (geometry::StillWidth x StillHeight pixels,
// feet at the bottom centre), for still performers, default-character pictures and icons.
// Any thread.
engine::Image DrawCharacterStill(const CharacterLook& look);

}  // namespace content::art
