#include "content/layouts/GameScene.h"

#include <future>
#include <vector>

#include "content/layouts/AdServices.h"
#include "content/layouts/GamePanelDress.h"
#include "content/layouts/LoadingScene.h"
#include "content/layouts/MenuDress.h"
#include "content/layouts/NativeAdLayouts.h"
#include "content/layouts/NoInternetLayouts.h"
#include "content/layouts/NotificationTexts.h"
#include "content/layouts/OnboardingLayouts.h"
#include "content/layouts/RatingLayout.h"
#include "content/layouts/RecordLayouts.h"
#include "content/layouts/StageKeysLayout.h"
#include "content/layouts/ThemeStages.h"
#include "content/sounds/SoundResources.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ToastOverlay.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdsStartupController.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/engagement/PanelRatings.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/EscapeKeyRouter.h"
#include "game/screens/GamePanel.h"
#include "game/screens/MidiPads.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/ScreenLayout.h"
#include "game/stage/GameManager.h"

namespace content::layouts {
namespace {

using engine::GameObject;
using engine::RectTransform;

std::optional<StartStage>& StartRequest() {
    static std::optional<StartStage> request;
    return request;
}

GameObject& MakeCanvas(const std::string& name, int order) {
    GameObject& object = GameObject::Create<RectTransform>(name);
    auto& canvas = object.AddComponent<engine::Canvas>();
    canvas.SetSortingOrder(order);
    return object;
}

void BuildScene(engine::Scene& /*scene*/) {
    // A stage opened straight away reads (or, after the interface sounds, synthesizes) its clips
    // and draws its art on workers meanwhile, and the screens' pictures are drawn on others
    // while the objects are made; each dressing below waits only for the pictures it uses (the
    // getters are drawn once, whoever asks).
    if (const std::optional<StartStage> start = StartRequest()) {
        PrefetchThemeStage(start->mode, start->index);
    }
    std::vector<std::future<void>> drawing;
    for (void (*draw)() : {DrawGamePanelArt, DrawMenuArt, DrawNoInternetArt}) {
        drawing.push_back(std::async(std::launch::async, draw));
    }
    // The loading scene made the managers and they survived; built on its own, the scene makes
    // them here.
    BuildServicesUnlessSurviving();
    // A run that opens here (a stage straight away) has no loading scene to start the ad SDKs.
    if (!AdsStartupController::_isInitialized.has_value() && !AdsStartupController::Instance) {
        AddAdStartup(GameObject::Create("AdsStartup"));
    }
    AddNotificationManager();
    PanelRatings::InstallHomeScreenStep();
    GameObject::Create("AudioListener").AddComponent<engine::AudioListener>();
    // Escape, a phone's back button, for every screen of the scene.
    GameObject::Create("EscapeKey").AddComponent<Kivo::Runtime::EscapeKeyRouter>();
    GameObject::Create("MidiPads").AddComponent<MidiPads>();

    // Stage below, screens over it, native ads on top.
    GameObject& stageCanvas = MakeCanvas("CanvasStage", 0);
    GameObject& spawn = stageCanvas.CreateChild<RectTransform>("transSpawnTheme");
    Kivo::Runtime::FillParent(static_cast<RectTransform&>(spawn.GetTransform()));
    GameObject& screens = MakeCanvas("CanvasScreens", 10);
    Kivo::Runtime::KivoPanel::parent = screens.GetTransform();
    GameObject& nativeAds = MakeCanvas("canvasNativeAds", 20);
    // Messages for the player, over all of it (kept across scene changes).
    engine::ToastOverlay::Install();

    GameObject& managerObject = GameObject::Create("GameManager");
    auto& manager = managerObject.AddComponent<GameManager>();
    FillThemeLists(manager);
    manager.transSpawnTheme = spawn.GetTransform();
    manager.canvasNativeAds = *nativeAds.GetComponent<engine::Canvas>();
    DressGamePanel(Kivo::Runtime::KivoPanel::GetPanel<GamePanel>());
    InstallStageKeys(Kivo::Runtime::KivoPanel::GetPanel<GamePanel>());
    DressMenuPanels();
    // The home screen's cards are not needed by a stage opened straight away.
    if (!StartRequest()) {
        DressHomePicturesNow();
    }
    AddNoInternetPanel();
    for (std::future<void>& job : drawing) {
        job.get();
    }

    if (const std::optional<StartStage> start = StartRequest()) {
        // After the controller's own start (which opens the mode screen), as the mode screen
        // and the home screen would: pick the mode, then the theme.
        engine::Ref<GameManager> live(manager);
        Kivo::Runtime::DelayedActionExtensions::ActionWaitForEndOfFrame(manager, [live, start] {
            if (GameManager* game = live.Get()) {
                UserData::ModeCurrentPlay =
                    start->mode == synth::ThemeMode::Dj ? ModePlay::Dj : ModePlay::Normal;
                // The mode screen has only begun to fade in: finish that first, or its fade
                // would win over the hide.
                for (const auto& panel : Kivo::Runtime::KivoPanel::RegisteredPanels()) {
                    if (Kivo::Runtime::KivoPanel* shown = panel.Get()) {
                        engine::Tween::Kill(*shown, true);
                    }
                }
                Kivo::Runtime::KivoPanel::HideAll();
                game->PlayTheme(start->index);
            }
        });
    }
}

}  // namespace

void RegisterGameScene(std::optional<StartStage> start) {
    StartRequest() = start;
    RegisterScreenTemplates();
    InstallRecordingLayouts();
    InstallOnboardingLayouts();
    InstallNoInternetLayouts();
    RegisterNativeAdLayouts();
    RegisterRatingLayout();
    RegisterThemeStages();
    sounds::RegisterSoundResources();
    engine::SceneManager::RegisterScene(GameSceneName, BuildScene);
}

}  // namespace content::layouts
