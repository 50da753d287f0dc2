#pragma once

#include <memory>
#include <string>
#include <vector>

#include "content/art/CharacterRig.h"
#include "content/art/Dance.h"
#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/ThemeSoundBank.h"
#include "engine/anim/SkeletonData.h"
#include "engine/render/Sprite.h"

namespace content::art {

// Everything drawn for one sound of a theme: its icons and its performer in each of the four
// visual kinds, all dancing to its own clips. animationNames has one name per clip ("dance_0",
// "dance_1"...; a half clip gets two, one per half), the same names in every kind: skeleton
// animations, multi-part animations and animator states.
struct SoundArt {
    int id = 0;
    std::string name;
    synth::Family family = synth::Family::Beats;
    engine::Color color;
    SoundIcons icons;
    std::vector<std::string> animationNames;
    std::vector<std::shared_ptr<const Dance>> dances;      // parallel to animationNames
    std::shared_ptr<const engine::SkeletonData> skeleton;  // single skeleton
    MultiPartCharacter multiPart;                          // four parts and three pictures
    engine::Sprite still;                                  // still picture
    AnimatorCharacter animator;                            // animator kind, soft shaded
};

// The art of one theme: palette, default characters (skeletal and animator kind), interface
// pictures and one SoundArt per sound id. Shared read-only once built. Main thread.
struct ThemeArt {
    std::string themeName;
    ThemePalette palette;
    std::shared_ptr<const engine::SkeletonData> defaultCharacter;  // skins "0", "0_white"
    engine::Sprite defaultStill;           // picture of the empty-slot character
    engine::Sprite defaultStillHighlight;  // the same, highlighted
    AnimatorCharacter default3D;           // idle states "0" .. "6"
    UiArt ui;
    std::vector<SoundArt> sounds;  // position = sound id

    // nullptr for an id the theme does not have.
    [[nodiscard]] const SoundArt* FindSound(int id) const;
};

// Draws a theme's art from its synthesized sounds (palette from the theme's data file, dances
// from the clips, read where they are). The sounds are drawn on a few threads at once and joined
// before it returns. Deterministic. Throws std::invalid_argument for a sound without clips or
// with an empty clip (the first such sound in order), synth::ThemeDataError for a theme without
// a usable palette. Main thread.
//
// A stage shows its performers in one way only; `pictures` names it, and only what it needs is
// drawn (All: every kind, for contact sheets and tests). The rest of a SoundArt is then left
// empty: Skeleton leaves out `multiPart`, `still` and `animator` (two pictures of half a
// megabyte a sound), MultiPart the skeleton and the pictures, Still the skeletons and the
// animator, Animator the skeletons.
enum class PerformerPictures { All, Skeleton, MultiPart, Still, Animator };
std::shared_ptr<const ThemeArt> BuildThemeArt(const synth::ThemeSoundBank& bank,
                                              PerformerPictures pictures = PerformerPictures::All);
// `own`, from DrawThemeOwnArt for the same theme, is taken instead of drawing those pictures
// again (a different theme's is ignored).
std::shared_ptr<const ThemeArt> BuildThemeArt(const sounds::ThemeClips& clips,
                                              PerformerPictures pictures = PerformerPictures::All,
                                              const std::shared_ptr<const ThemeArt>& own = nullptr);

// The part of a theme's art that needs none of its sounds: palette, default characters and
// interface pictures (`sounds` empty), so that it can be drawn while the sounds still load.
// The same pictures BuildThemeArt draws. Any thread. Throws as BuildThemeArt for a bad palette.
std::shared_ptr<const ThemeArt> DrawThemeOwnArt(const std::string& themeName);

// BuildThemeArt once per theme name; later calls return the same art. Main thread.
std::shared_ptr<const ThemeArt> GetThemeArt(const synth::ThemeSoundBank& bank);
void ClearThemeArtCache();

}  // namespace content::art
