/*
 * Shared fixture for tests that start the game's controller and walk its first screens. The
 * constructor prepares the static state and the canvas, Launch replaces the controller and panels,
 * and the tests then tap by path and ask which panels show. Fetch panels only after Launch, since
 * it destroys the earlier ones. TearDown puts the static settings back, so the next test does not
 * inherit them.
 */
#pragma once

#include <string>

#include "content/layouts/NoInternetLayouts.h"
#include "content/layouts/OnboardingLayouts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/UserData.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/PanelTemplates.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/support/RecordingLauncher.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// The game scene's screens with the onboarding and no-connection layouts, on a 1080 x 1920
// canvas, over the offline mix. Launch() starts a stage controller as a launch of the game
// does; a second Launch() is the next launch on the same data folder.
class OnboardingTest : public OfflineAudioTest {
  protected:
    OnboardingTest() {
        engine::DataFolder::Set(DataDir());
        // Drops the values held in memory after the folder has changed, so that preferences are
        // read from this test's folder and not kept from an earlier one.
        engine::PlayerPrefs::Discard();
        engine::Screen::SetSize(1080, 1920);
        auto& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Kivo::Runtime::KivoPanel::parent = &canvas.GetTransform();
        RegisterScreenTemplates();
        content::layouts::InstallOnboardingLayouts();
        content::layouts::InstallNoInternetLayouts();
        ads = &engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        auto& sounds = engine::GameObject::Create("SoundManager");
        auto& soundManager = sounds.AddComponent<SoundManager>();
        auto& source = sounds.CreateChild("sfx");
        soundManager.audioSourceSounds.emplace_back(source.AddComponent<engine::AudioSource>());
        UserData::ModeCurrentPlay = ModePlay::Normal;
        // Forced on, so the result does not depend on the connection of the machine running the
        // tests; tests about being offline change it themselves.
        engine::Application::SetNetworkMode(engine::NetworkMode::On);
    }
    void TearDown() override {
        OfflineAudioTest::TearDown();
        Kivo::Runtime::KivoPanel::parent = nullptr;
        GameManager::OfferOnboarding = false;
        engine::Application::SetNetworkMode(engine::NetworkMode::Auto);
        engine::Application::SetInterfaceReader(nullptr);
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // A launch of the game: whatever the last one left goes, the preferences are read back from
    // their file, and a stage controller starts with the onboarding offered or skipped.
    void Launch(bool offerOnboarding) {
        // Destroyed at once, so the old controller is gone before the new one is created below.
        if (gameManager != nullptr) {
            engine::Object::DestroyImmediate(gameManager->GetGameObject());
        }
        for (const auto& panel : Kivo::Runtime::KivoPanel::RegisteredPanels()) {
            if (Kivo::Runtime::KivoPanel* live = panel.Get()) {
                engine::Object::DestroyImmediate(live->GetGameObject());
            }
        }
        (void)engine::PlayerPrefs::Save();
        // Saving and then dropping the memory copy makes the new controller read from disk, as a
        // real launch would: a mark left by the previous launch counts only if it was written.
        engine::PlayerPrefs::Discard();
        // Set before the controller exists, so its start already sees whether the onboarding is
        // offered.
        GameManager::OfferOnboarding = offerOnboarding;
        gameManager = &engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        StepSeconds(0.3);
    }

    template <class T>
    static bool Showing() {
        // Looks only at panels already registered. typeid compares the exact type, so a class
        // derived from T does not match, and the answer is false both for a hidden panel and for
        // one that was never registered.
        for (const auto& panel : Kivo::Runtime::KivoPanel::RegisteredPanels()) {
            if (panel && typeid(*panel.Get()) == typeid(T)) {
                return panel->IsShowing();
            }
        }
        return false;
    }
    static engine::GameObject& At(const std::string& path) {
        engine::GameObject* object = engine::GameObject::FindByPath("Canvas/" + path, true);
        EXPECT_NE(object, nullptr) << path;
        return *object;
    }
    static bool Active(const std::string& path) { return At(path).ActiveInHierarchy(); }
    void Tap(const std::string& path) { driver.Tap("Canvas/" + path); }

    // Members are built in the order declared and before the constructor's body, so the UI system
    // and the driver exist before the canvas is created.
    engine::UiSystem ui{Engine()};
    UiDriver driver{Engine()};
    AdsManager* ads = nullptr;
    GameManager* gameManager = nullptr;
};

}  // namespace kivo::test
