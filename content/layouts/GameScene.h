#pragma once

#include <optional>

#include "content/synth/ThemeSoundSpec.h"

// The game scene: the stage controller with every theme, the spawn parent and the native-ad
// canvas, the screens (registered as "Panels/<Type>") and the audio listener; the ad, analytics
// and configuration managers come from the loading scene, or are made here when none survive.
// Main thread only.
namespace content::layouts {

inline constexpr const char* GameSceneName = "Game";

// A stage to open straight away instead of the mode screen (development and demos).
struct StartStage {
    synth::ThemeMode mode = synth::ThemeMode::Normal;
    int index = 0;
};

// Registers the scene, the screens, the stages and the sound resources (idempotent). With
// `start`, the scene opens on that stage once its first frame has run.
void RegisterGameScene(std::optional<StartStage> start = std::nullopt);

}  // namespace content::layouts
