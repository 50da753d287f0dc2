#pragma once

#include <functional>

#include "content/synth/ThemeSoundBank.h"

namespace content::synth {

// The sounds of the menus for the sound manager's template: a calm four-bar music loop in its
// own key, the interface click and four other short (under 0.2 s), quiet cues. Deterministic;
// any thread.
struct InterfaceSoundBank {
    SynthClip menuMusic;   // seamless loop
    SynthClip click;       // sfxButtonUI
    SynthClip win;         // sfxWin
    SynthClip lose;        // sfxLose
    SynthClip buttonPlay;  // sfxButtonPlay
    SynthClip missNote;    // sfxMissNote
};

// `soundsMade` as in BuildOptions, for the menu music's build.
InterfaceSoundBank BuildInterfaceSounds(const std::function<void()>& soundsMade = {});

}  // namespace content::synth
