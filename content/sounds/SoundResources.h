#pragma once

#include "engine/audio/AudioClip.h"

namespace content::sounds {

// The menu music and the interface sounds as engine clips, synthesized on a worker that the
// first call of either function below starts, and kept for the whole run (about 2 MB). Any
// thread.
struct InterfaceClips {
    engine::AudioClipPtr menuMusic;   // seamless loop
    engine::AudioClipPtr click;       // sfxButtonUI
    engine::AudioClipPtr win;         // sfxWin
    engine::AudioClipPtr lose;        // sfxLose
    engine::AudioClipPtr buttonPlay;  // sfxButtonPlay
    engine::AudioClipPtr missNote;    // sfxMissNote
};

// Starts the synthesis and returns at once.
void PrepareInterfaceClips();
// Waits for the synthesis when it is still running.
[[nodiscard]] const InterfaceClips& GetInterfaceClips();
// True once the sounds are built (GetInterfaceClips would not wait). Any thread.
[[nodiscard]] bool AreInterfaceClipsReady();
// Waits for a synthesis that was started and may still be running; does nothing otherwise.
// Call before the program ends: the worker must not outlive what it uses (a run can end
// before anything asked for the sounds).
void FinishInterfaceClips();

// Sources in the sound manager's pool for interface sounds: one more than the free-source
// search examines, so a click still finds its own source while five others play.
inline constexpr int InterfaceSourceCount = 6;

// Registers the prefab "SoundManager" with the current Engine's Resources: an object holding
// the SoundManager with its looping music source (child "audioSourceMusic", volume 0 until the
// first fade in), the menu music as bgMusic[0], the five interface clips and
// InterfaceSourceCount pool sources on children "audioSourceSounds[i]". The prefab is what
// Singleton<SoundManager>::Instance() builds when no sound manager is in the scene. Call once
// per Engine (the app right after making its Engine, tests in their set-up); calling again
// replaces the builder. Also starts the interface sounds' synthesis. Main thread only.
void RegisterSoundResources();

}  // namespace content::sounds
