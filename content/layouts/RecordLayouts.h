#pragma once

#include "engine/core/GameObject.h"

class MixSoundManager;

namespace content::layouts {

// Builds the three record dialogs under `parent` (the game screen's body), hidden, and hands
// them to `manager`: "MessageToShot" (_btnResume, _btnAbandon, _btnExit), "MessageRecord"
// (_btnSave, _btnAbandon, _btnExit) and "MessSetName" (_txtNameSet, _btnSave, _btnExit), the
// naming dialog a sibling of MessageRecord so it stays visible when that one hides. Each covers
// the screen with a dim veil that takes the touches. Main thread only.
void BuildRecordDialogs(engine::GameObject& parent, MixSoundManager& manager);

// The recording screens of the game scene, to call after RegisterScreenTemplates(): the My Beats
// panels (RegisterMyBeatsLayouts) and "Panels/GamePanel" as the screens' game screen with the
// record dialogs added to it. Main thread only.
void InstallRecordingLayouts();

// Characters a beat name may have.
inline constexpr int BeatNameCharacterLimit = 30;

}  // namespace content::layouts
