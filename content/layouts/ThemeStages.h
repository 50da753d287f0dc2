#pragma once

#include <memory>
#include <string>

#include "content/art/ThemeArt.h"
#include "content/layouts/ThemeStageSpec.h"
#include "content/sounds/ThemeClips.h"
#include "content/synth/ThemeList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"

class GameManager;

// The theme stages: each built from its data file, its synthesized clips and its drawn
// art. Object names are stable so that scripts can address them: "<theme>/Slots/slots[i]"
// (with "Controls/btnMute", "Controls/btnMuteOther", "Controls/btnDelete"),
// "<theme>/Bar/soundButtonUIs[k]/imgIcon", "<theme>/_tutorial". Main thread only.
namespace content::layouts {

// One theme per file in content/themes.
inline constexpr int NormalThemeCount = static_cast<int>(synth::NormalThemeList.size());
inline constexpr int DjThemeCount = static_cast<int>(synth::DjThemeList.size());
// Places in the picker bar (the largest theme has 25 sounds).
inline constexpr int PickerPlaces = 27;

// The art of a theme, drawn once from its clips and kept for later stages.
std::shared_ptr<const art::ThemeArt> ArtForTheme(synth::ThemeMode mode, int index,
                                                 const sounds::ThemeClips& clips);

// Starts reading the theme's clips and drawing its art on a worker, so that a stage opened
// soon after (BuildThemeStage) only waits for what is left. Does nothing when the art is drawn
// or on its way already. A failure shows when the stage is built, as it would without this.
void PrefetchThemeStage(synth::ThemeMode mode, int index);

// Builds the stage of the built-in theme under `parent` for the current play mode's layout
// (the stage code reads UserData::ModeCurrentPlay; a DJ theme is always laid out as DJ).
engine::GameObject& BuildThemeStage(synth::ThemeMode mode, int index, engine::Transform* parent);

// The prefab builder of one theme (what GameManager.themes holds).
engine::PrefabBuilder ThemeStageBuilder(synth::ThemeMode mode, int index);

// Fills the manager's theme lists with every built-in theme, in theme-index order.
void FillThemeLists(GameManager& manager);

// Resource path "Stages/<theme name>".
std::string StageResourcePath(synth::ThemeMode mode, int index);
void RegisterThemeStages();

}  // namespace content::layouts
