#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/data/UserData.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/screens/PanelTemplates.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundManager.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// The game scene's screens on a 1080 x 1920 canvas, an ad controller that records its requests,
// and the offline mix with the recorder on the listener.
class ScreensTest : public OfflineAudioTest {
  protected:
    ScreensTest() {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        engine::Screen::SetSize(1080, 1920);
        auto& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Kivo::Runtime::KivoPanel::parent = &canvas.GetTransform();
        RegisterScreenTemplates();
        ads = &engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        ads->OnAdUnitRequest.AddListener([this](const std::string& position) {
            requests.push_back(position);
            recordingAtAdStep.push_back(InGameAudioRecorder::Instance().IsRecording());
        });
        recorder = &listener->AddComponent<InGameAudioRecorder>();
        // Interface sounds: a pool of sources and a click long enough to still sound when a
        // test counts it.
        auto& sounds = engine::GameObject::Create("SoundManager");
        soundManager = &sounds.AddComponent<SoundManager>();
        soundManager->sfxButtonUI = ConstantClip(5 * 48000, 0.1f);
        for (int i = 0; i < 4; ++i) {
            auto& source = sounds.CreateChild("sfx" + std::to_string(i));
            soundManager->audioSourceSounds.emplace_back(
                source.AddComponent<engine::AudioSource>());
        }
        UserData::ModeCurrentPlay = ModePlay::Normal;
        // The stage controller of the game scene: its first frame hides every panel and shows
        // the mode screen.
        gameManager = &engine::GameObject::Create("GameManager").AddComponent<GameManager>();
        StepFrames(1);
    }
    void TearDown() override {
        OfflineAudioTest::TearDown();
        Kivo::Runtime::KivoPanel::parent = nullptr;
        UserData::ModeCurrentPlay = ModePlay::Normal;
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    // The game screen as the stage controller shows it, its fade-in done.
    GamePanel& ShowGame() {
        GamePanel& panel = Kivo::Runtime::KivoPanel::GetPanel<GamePanel>();
        panel.Show();
        StepSeconds(0.3);
        return panel;
    }
    static engine::Button& ButtonAt(const std::string& name) {
        engine::GameObject* object =
            engine::GameObject::FindByPath("Canvas/GamePanel/content/" + name, true);
        EXPECT_NE(object, nullptr) << name;
        return *object->GetComponent<engine::Button>();
    }
    void Tap(const std::string& name) { driver.Tap("Canvas/GamePanel/content/" + name); }
    void StartRecording() {
        engine::PlayerPrefs::SetInt("IsRecording", 1);
        MixSoundManager::Instance().SetAptectRecord1(false);
        recorder->StartRecording();
        StepFrames(30);
        ASSERT_TRUE(recorder->IsRecording());
    }

    // Click sounds playing now.
    [[nodiscard]] int Clicks() const {
        int playing = 0;
        for (const auto& source : soundManager->audioSourceSounds) {
            if (source && source->Clip() == soundManager->sfxButtonUI && source->IsPlaying()) {
                ++playing;
            }
        }
        return playing;
    }

    engine::UiSystem ui{Engine()};
    UiDriver driver{Engine()};
    AdsManager* ads = nullptr;
    SoundManager* soundManager = nullptr;
    GameManager* gameManager = nullptr;
    InGameAudioRecorder* recorder = nullptr;
    std::vector<std::string> requests;
    std::vector<bool> recordingAtAdStep;
};

}  // namespace kivo::test
