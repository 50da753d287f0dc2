#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/layouts/MyBeatsLayout.h"
#include "content/layouts/RecordLayouts.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Screen.h"
#include "engine/ui/Text.h"
#include "engine/ui/ToastOverlay.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/UserData.h"
#include "game/recording/DataJson.h"
#include "game/recording/InGameAudioRecorder.h"
#include "game/recording/MixSoundManager.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/WavConverter.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/screens/PanelTemplates.h"
#include "game/stage/SoundManager.h"
#include "services/analytics/AnalyticsService.h"
#include "tests/engine/audio/AudioTestKit.h"
#include "tests/game/ads/AdTestKit.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// The game screen with its record controls and dialogs, the My Beats screens, an ad controller
// over fresh simulated ad SDKs, the analytics logger, interface sounds with menu music, and the
// offline mix with the recorder on the listener. The game screen is showing with the record
// button enabled (a sound is on the stage), in normal mode. Frames last 0.25 s, so counted times
// add up exactly.
class RecordUiTest : public OfflineAudioTest {
  public:
    static constexpr const char* GameContent = "Canvas/GamePanel/content/";

    static engine::GameObject& At(const std::string& path) {
        engine::GameObject* object = engine::GameObject::FindByPath(path, true);
        if (object == nullptr) {
            throw std::runtime_error("no object at " + path);
        }
        return *object;
    }
    static engine::GameObject& InGame(const std::string& path) { return At(GameContent + path); }

  protected:
    static constexpr double Step = 0.25;

    RecordUiTest() {
        engine::DataFolder::Set(DataDir());
        engine::PlayerPrefs::Discard();
        engine::Application::ClearRemembered();
        engine::Screen::SetSize(1080, 1920);
        Clock().SetStep(Step);
        auto& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        Kivo::Runtime::KivoPanel::parent = &canvas.GetTransform();
        RegisterScreenTemplates();
        content::layouts::InstallRecordingLayouts();
        engine::ToastOverlay::Install();
        ads = &engine::GameObject::Create("AdsManager").AddComponent<AdsManager>();
        engine::GameObject::Create("AnalyticsManager").AddComponent<AnalyticsManager>();
        services::AnalyticsService::Instance().SetWriteFile(false);
        services::AnalyticsService::Instance().ClearEvents();
        recorder = &listener->AddComponent<InGameAudioRecorder>();

        auto& sounds = engine::GameObject::Create("SoundManager");
        soundManager = &sounds.AddComponent<SoundManager>();
        soundManager->sfxButtonUI = ConstantClip(4800, 0.1f);
        soundManager->bgMusic = {ConstantClip(600 * 48000 / 100, 0.05f)};
        music = &sounds.CreateChild("music").AddComponent<engine::AudioSource>();
        music->SetLoop(true);
        soundManager->audioSourceMusic = music;
        for (int i = 0; i < 4; ++i) {
            soundManager->audioSourceSounds.emplace_back(
                sounds.CreateChild("sfx" + std::to_string(i)).AddComponent<engine::AudioSource>());
        }
        UserData::ModeCurrentPlay = ModePlay::Normal;

        game = &Kivo::Runtime::KivoPanel::GetPanel<GamePanel>();
        mix = &MixSoundManager::Instance();
        StepFrames(1);
        game->Show();
        StepSeconds(0.5);
        mix->AptectRecord(true);
    }
    void TearDown() override {
        OfflineAudioTest::TearDown();
        Kivo::Runtime::KivoPanel::parent = nullptr;
        UserData::ModeCurrentPlay = ModePlay::Normal;
        engine::PlayerPrefs::Discard();
        engine::Application::ClearRemembered();
        services::AnalyticsService::Instance().ClearEvents();
        services::AnalyticsService::Instance().SetWriteFile(true);
        engine::Debug::CloseLogFile();
        engine::DataFolder::Reset();
    }

    void TapGame(const std::string& path) { driver.Tap(GameContent + path); }
    void TapObject(const engine::GameObject& object) { driver.Tap(UiDriver::CenterOf(object)); }
    [[nodiscard]] static bool Showing(const std::string& dialog) {
        return InGame(dialog).ActiveSelf();
    }

    // Taps the record button and waits out the ad step and the 0.4 s before the capture.
    void StartRecording() {
        TapGame("_gbContainBtnModeNormal/_btnRecord");
        StepSeconds(0.5);
        ASSERT_TRUE(recorder->IsRecording());
        ASSERT_TRUE(mix->IsCountingDown());
    }
    // Runs frames until exactly `seconds` are counted (the last frame is shortened to fit).
    void CountTo(float seconds) {
        while (mix->ElapsedTime() + static_cast<float>(Step) <= seconds) {
            StepFrames(1);
            WaitForWriter();
        }
        const float rest = seconds - mix->ElapsedTime();
        if (rest > 0.0f) {
            Clock().SetStep(rest);
            StepFrames(1);
            Clock().SetStep(Step);
        }
    }
    // The virtual clock makes seconds of audio in a moment; on a busy machine the writer thread
    // may not get to run, so wait (a bounded while of wall time) until the ring is half empty.
    void WaitForWriter() const {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder->PendingBytes() > recorder->RingCapacity() / 2 &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Taps the record button so that the click lands with exactly `seconds` counted: the
    // press takes one frame, the click comes in the input step of the next.
    void TapRecordAt(float seconds) {
        CountTo(seconds - static_cast<float>(Step));
        TapGame("_gbContainBtnModeNormal/_btnRecord");
    }
    // Records `seconds` of counted time and stops with the record button (from 24 s the save
    // dialog opens). The button's 1 s guard is long over by then.
    void RecordAndStop(float seconds) {
        StartRecording();
        TapRecordAt(seconds);
    }
    // From the save dialog through naming to My Beats.
    void SaveAs(const std::string& name) {
        TapGame("MessageRecord/card/_btnSave");
        ASSERT_TRUE(Showing("MessSetName"));
        InGame("MessSetName/card/_txtNameSet").GetComponent<engine::InputField>()->SetText(name);
        TapGame("MessSetName/card/_btnSave");
        FinishSaving();
    }
    // The WAV file is written on a worker: wait (a bounded while of wall time) until it is, then
    // step the frame that hands the outcome to the game.
    void FinishSaving() {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (recorder->IsSaving() && !recorder->SaveWritten() &&
               std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        if (recorder->IsSaving()) {
            StepFrames(1);
        }
        ASSERT_FALSE(recorder->IsSaving()) << "the save never finished";
    }

    // The toast on screen, found by name as a script finds it; empty while none shows.
    [[nodiscard]] static std::string ToastOnScreen() {
        engine::GameObject* label = engine::GameObject::FindByPath("Toast/_panelToast/_txtToast");
        return label ? label->GetComponent<engine::Text>()->GetText() : std::string();
    }
    // From My Beats back into a game with the record button enabled.
    void BackToTheGame() {
        Kivo::Runtime::KivoPanel::GetPanel<PanelListMyBeat>().Hide(false);
        game->Show();
        StepSeconds(1.5);
        mix->AptectRecord(true);
    }

    [[nodiscard]] std::vector<PlayerData> Catalogue() const {
        DataJson catalogue;
        catalogue.LoadData();
        return catalogue.playerList;
    }
    [[nodiscard]] std::filesystem::path WavPath(int id) const {
        return DataDir() / ("GameAudio.wav_" + std::to_string(id));
    }
    [[nodiscard]] static bool Logged(const std::string& name) {
        for (const auto& event : services::AnalyticsService::Instance().Events()) {
            if (event.name == name) {
                return true;
            }
        }
        return false;
    }

    // A WAV file of `seconds` of a quiet stereo tone at 48 kHz for beat `id`.
    void WriteBeatWav(int id, double seconds) const {
        const auto frames = static_cast<std::size_t>(seconds * 48000);
        std::string raw(frames * 4, '\0');
        for (std::size_t i = 0; i < frames * 2; ++i) {
            raw[2 * i] = static_cast<char>(0x00);
            raw[2 * i + 1] = static_cast<char>(0x08);  // 2048 of 32767
        }
        const auto rawPath = DataDir() / "beat.raw";
        ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(rawPath, raw));
        ASSERT_TRUE(
            WavConverter::ConvertRawToWav(rawPath.string(), WavPath(id).string(), 48000, 2));
        ASSERT_TRUE(std::filesystem::exists(WavPath(id)));
    }

    // Fresh ad SDKs: nothing is loaded unless a test starts them (PrepareAds).
    AdSdkScope adSdks;
    engine::UiSystem ui{Engine()};
    UiDriver driver{Engine()};
    AdsManager* ads = nullptr;
    SoundManager* soundManager = nullptr;
    engine::AudioSource* music = nullptr;
    InGameAudioRecorder* recorder = nullptr;
    GamePanel* game = nullptr;
    MixSoundManager* mix = nullptr;
};

}  // namespace kivo::test
