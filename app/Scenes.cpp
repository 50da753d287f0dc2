#include "app/Scenes.h"

#include "app/showcase/ShowcaseScene.h"

namespace kivo::app {

std::string RegisterScenesAndChooseFirst(const Options& /*options*/) {
    // Until the game's own screens exist, every run starts in the showcase.
    showcase::RegisterShowcaseScene();
    return showcase::kShowcaseSceneName;
}

}  // namespace kivo::app
