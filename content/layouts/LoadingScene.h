#pragma once

// The loading scene, the first of a run: the loading screen (progress bar, mascot, percentage)
// and the managers that live on in the game scene (ads, analytics, remote configuration and
// its start-up companion, the app-open step). Main thread only.
namespace content::layouts {

inline constexpr const char* LoadingSceneName = "Loading";

// Registers the loading scene (idempotent). The game scene must be registered too: the
// loading screen loads it in the background.
void RegisterLoadingScene();

// Creates the managers kept across scene changes, each one only when no live instance
// survives from an earlier scene: the loading scene makes them, the game scene makes them when
// it is built on its own (tests, opening a stage straight away).
void BuildServicesUnlessSurviving();

}  // namespace content::layouts
