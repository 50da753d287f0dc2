#pragma once

#include <array>
#include <vector>

#include "engine/audio/AudioClip.h"

namespace content::sounds {

// The onboarding demo's beats: three sounds of the menus' theme, synthesized as the themes'
// sounds are (same tempo, key and loop length, so any of them layered stay in time and in
// tune), one clip a character in this order. About 2 MB, kept for the whole run. Any thread.
inline constexpr const char* DemoTheme = "Nimbus";
inline constexpr std::array<const char*, 3> DemoSoundNames{"Beatbox", "Bass", "Aah"};

// Starts the synthesis on a worker and returns at once.
void PrepareDemoClips();
// Waits for the synthesis when it is still running. Throws synth::ThemeDataError when the
// theme or one of its sounds is missing.
[[nodiscard]] const std::vector<engine::AudioClipPtr>& DemoBeatClips();
// Waits for a synthesis that was started and may still be running; does nothing otherwise.
// Call before the program ends, so the worker never outlives what it uses.
void FinishDemoClips();

}  // namespace content::sounds
