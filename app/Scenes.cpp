#include "app/Scenes.h"

#include <optional>

#include "app/showcase/ShowcaseScene.h"
#include "content/layouts/GameScene.h"
#include "content/layouts/LoadingScene.h"
#include "content/layouts/ThemeFile.h"
#include "game/stage/GameManager.h"

namespace app {

std::string RegisterScenesAndChooseFirst(const Options& options) {
    showcase::RegisterShowcaseScene();
    if (options.showcase) {
        return showcase::ShowcaseSceneName;
    }
    // A run starts on the loading screen, which hands over to the game scene's mode screen;
    // during development it may open a stage straight away and skip the loading.
    std::optional<content::layouts::StartStage> start;
    if (options.theme) {
        start = content::layouts::StartStage{options.mode == PlayMode::Dj
                                                 ? content::synth::ThemeMode::Dj
                                                 : content::synth::ThemeMode::Normal,
                                             *options.theme};
        // A theme that cannot be read stops the run here with the reader's message (main exits
        // non-zero), instead of failing inside the scene later.
        (void)content::layouts::LoadBuiltInThemeFile(start->mode, start->index);
    }
    // A development start on a stage would hide the onboarding at once and mark it seen.
    GameManager::OfferOnboarding = options.onboarding == OnboardingMode::Auto && !start;
    content::layouts::RegisterGameScene(start);
    content::layouts::RegisterLoadingScene();
    return start ? content::layouts::GameSceneName : content::layouts::LoadingSceneName;
}

}  // namespace app
