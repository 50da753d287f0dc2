#pragma once

#include "content/synth/ThemeList.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content::layouts {

// Registers the prefabs "Panels/PanelListMyBeat" (title, _btnBack, a scroll view whose content
// is _contentScrollView, the row template, one theme icon per normal-mode theme index and the
// shared source "ListAudioSource[0]") and "Panels/PanelMessAttentionDeleteSound" (_btnDelete,
// _btnExit). Registers over the plain screen templates of game/screens. Call once per Engine.
// Main thread only.
void RegisterMyBeatsLayouts();

// One My Beats row (a GbSoundMusicBeat on its root) under `parent`: _iconTheme, _txtNameSound,
// _txtTimeSound, _btnPlayMusic with _imageFill around it, _btnDeleteSound.
engine::GameObject& BuildMyBeatRow(engine::Transform* parent);

// Icons drawn for the theme indexes: one per normal theme, in its palette; a DJ beat shows the
// icon of the same index.
inline constexpr int ThemeIconCount = static_cast<int>(synth::NormalThemeList.size());

}  // namespace content::layouts
