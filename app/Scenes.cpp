#include "app/Scenes.h"

#include <optional>

#include "app/showcase/ShowcaseScene.h"
#include "content/layouts/GameScene.h"
#include "content/layouts/ThemeFile.h"
#include "game/stage/GameManager.h"

namespace app {

std::string RegisterScenesAndChooseFirst(const Options& options) {
    showcase::RegisterShowcaseScene();
    if (options.showcase) {
        return showcase::ShowcaseSceneName;
    }
    // The game scene opens on the mode screen, or straight on a stage during development.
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
    return content::layouts::GameSceneName;
}

}  // namespace app
