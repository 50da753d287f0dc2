#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content::layouts {

// Registers the prefabs "Panels/SettingPanel", "Panels/PanelArtBreak" and, with it, the
// settings' "Panels/PanelAudioMidi" (AudioMidiLayout), built whole in the menus' look. The
// settings dialog: a veil that takes every touch, the body _fxAreaSetting (a card that pops in)
// with _btnExit, the settings block _contanierSettings (_btnMusic, _btnSound, _btnVibration,
// each with its state picture _imgMusic, _imgSound, _imgVibration, and _btnAudioMidi above the
// MREC place) and the pause block _contanierPause (_btnResume, _btnHome). The ad break: a veil that
// takes every touch and a card with the ring _imgFillAmount and the label _txtCountingDown.
// Registers over the plain screen templates of game/screens. Main thread only.
void RegisterSettingsLayouts();

engine::GameObject& BuildSettingPanel(engine::Transform* parent);
engine::GameObject& BuildPanelArtBreak(engine::Transform* parent);

}  // namespace content::layouts
