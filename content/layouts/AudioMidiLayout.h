#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"

namespace content::layouts {

// Registers the prefab "Panels/PanelAudioMidi", the settings' "Audio and MIDI" panel in the
// menus' look: a veil that takes every touch, the card Card with _btnClose, the block
// _contanierAudio (the output row _btnOutputDevice, _txtBufferSize, the buffer sizes
// _lstBufferSize[i], _txtAudioMessage, _txtMidiDevices and _btnMidiLearn) and the learn block
// _contanierMidiLearn (_lstMidiPad[i], _txtMidiLearn, _btnMidiShift, _btnMidiLearnDone) that
// takes its place. Main thread only.
void RegisterAudioMidiLayout();

engine::GameObject& BuildPanelAudioMidi(engine::Transform* parent);

}  // namespace content::layouts
