#pragma once

namespace app::showcase {

inline constexpr const char* ShowcaseSceneName = "Showcase";

// Registers the showcase scene and its panel prefabs ("Panels/ShowcasePanel",
// "Panels/ShowcaseDialog") with the running engine. The scene is a canvas over a background
// with the showcase panel and its dialog; every object is named after the field that holds it
// ("Canvas/ShowcasePanel/Content/_btnPlay"), so scripts can address it. Main thread.
void RegisterShowcaseScene();

}  // namespace app::showcase
