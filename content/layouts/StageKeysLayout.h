#pragma once

class GamePanel;

// The stage's keyboard and gamepad on the game screen: the controls that play it
// (StageControls, StageKeyboard, StageGamepad), the key list "_keyHelp" with its close button,
// the caption shown while a sound is picked "_gbPickHint" (Escape on it lets the pick go) and
// the gamepad's highlight frame "_gbPadCursor", all under the screen's "content". It also sends
// the game's haptic pulse to the engine's haptics (a controller's rumble on the desktop). The
// key labels of the pads, singers and sound bar are part of each stage (ThemeStages). Main
// thread only.
namespace content::layouts {

void InstallStageKeys(GamePanel& panel);

}  // namespace content::layouts
