#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/AudioFilter.h"
#include "engine/audio/AudioListener.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"
#include "tests/game/ads/AdTestKit.h"
#include "tests/support/FixtureStage.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace kivo::test {

// Keeps channel 0 of every final-mix buffer, from the output sample at which it was made, in
// storage reserved up front (the tap runs on the audio thread).
class MixCapture final : public engine::AudioFilter {
  public:
    explicit MixCapture(std::size_t capacityFrames) : _data(capacityFrames, 0.0f) {}
    void OnAudioFilterRead(float* data, int sampleCount, int channels) override {
        const int frames = sampleCount / channels;
        std::size_t count = _count.load(std::memory_order_relaxed);
        for (int f = 0; f < frames && count < _data.size(); ++f) {
            _data[count++] = data[static_cast<std::size_t>(f) * channels];
        }
        _count.store(count, std::memory_order_release);
    }
    // Captured samples; index i is output sample firstSample + i.
    [[nodiscard]] std::vector<float> Samples() const {
        return {_data.begin(), _data.begin() + static_cast<long>(_count.load())};
    }
    std::int64_t firstSample = 0;

  private:
    std::vector<float> _data;
    std::atomic<std::size_t> _count{0};
};

// Output samples where sound begins after at least `quiet` silent samples.
inline std::vector<std::int64_t> Onsets(const std::vector<float>& mix, std::int64_t first,
                                        int quiet = 200) {
    std::vector<std::int64_t> onsets;
    int silent = quiet;
    for (std::size_t i = 0; i < mix.size(); ++i) {
        if (std::fabs(mix[i]) > 1e-6f) {
            if (silent >= quiet) {
                onsets.push_back(first + static_cast<std::int64_t>(i));
            }
            silent = 0;
        } else {
            ++silent;
        }
    }
    return onsets;
}

// A live game scene around one fixture stage: offline audio at 48 kHz mono, UI on a 1080 x 1920
// screen, the ad controller over fresh simulated ad SDKs, analytics and remote configuration,
// and a stage controller.
class StageTest : public EngineTest {
  protected:
    static constexpr int Rate = 48000;
    static constexpr int FrameSamples = Rate / 60;

    StageTest() {
        engine::Screen::SetSize(1080, 1920);
        UserData::ModeCurrentPlay = ModePlay::Normal;
        SoundSlotTheme::IsMuteAll = false;
        SoundButtonUI::CurrentHolding.Reset();
        SoundButtonUI::UiImagesToCheckOverlap.clear();
        GameManager::CurrentThemes.Reset();
        UserData::SetIsDoneTutorial(true);
        // A plain final mix: the tests find the clips' own samples in it.
        audio = std::make_unique<engine::AudioEngine>(engine::AudioSettings{
            engine::AudioDeviceKind::Offline, Rate, 1, 512, engine::FinalMix::Plain});
        engine::GameObject& listener = engine::GameObject::Create("Listener");
        listener.AddComponent<engine::AudioListener>();
        capture = &listener.AddComponent<MixCapture>(static_cast<std::size_t>(Rate) * 80);
        capture->firstSample = audio->RenderedFrames();
        engine::GameObject& managers = engine::GameObject::Create("Managers");
        ads = &managers.AddComponent<AdsManager>();
        managers.AddComponent<AnalyticsManager>();
        config = &managers.AddComponent<RemoteConfigControl>();
        native = &managers.AddComponent<AdmobNativeIntertitial>();
        ads->nativeIntertitial = *native;
        engine::GameObject& canvas = engine::GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        canvasObject = &canvas;
        game = &engine::GameObject::Create("Game").AddComponent<GameManager>();
    }

    void TearDown() override {
        engine::Time::SetTimeScale(1.0f);
        EngineTest::TearDown();
    }

    ThemeManager& MakeStage(const FixtureStage::Setup& setup = {}) {
        engine::GameObject& root = FixtureStage::Build(&canvasObject->GetTransform(), setup);
        ThemeManager& stage = *root.GetComponent<ThemeManager>();
        GameManager::CurrentThemes = stage;
        StepFrames(1);
        return stage;
    }

    static std::string SlotPath(int i) { return "Canvas/Stage/Slots/Slot" + std::to_string(i); }
    static std::string IconPath(int k) {
        return "Canvas/Stage/Bar/Sound" + std::to_string(k) + "/Icon";
    }

    // Drags sound k's icon onto slot i (down, `steps` moves, up: steps + 2 frames).
    void DragSoundToSlot(int k, int i, int steps = 4) {
        driver.Drag(UiDriver::CenterOf(IconPath(k)), UiDriver::CenterOf(SlotPath(i)), steps);
    }
    void Tap(const std::string& path) { driver.Tap(path); }

    static SoundSlotTheme& Slot(ThemeManager& stage, int i) {
        return *stage.slots[static_cast<std::size_t>(i)];
    }
    static SoundButtonUI& Button(ThemeManager& stage, int k) {
        return *stage.soundButtonUIs[static_cast<std::size_t>(k)];
    }

    [[nodiscard]] std::vector<float> Mix() const { return capture->Samples(); }

    // Fresh ad SDKs: nothing is loaded unless a test starts them (PrepareAds).
    AdSdkScope adSdks;
    engine::UiSystem ui{Engine()};
    UiDriver driver{Engine()};
    std::unique_ptr<engine::AudioEngine> audio;
    MixCapture* capture = nullptr;
    AdsManager* ads = nullptr;
    RemoteConfigControl* config = nullptr;
    AdmobNativeIntertitial* native = nullptr;
    engine::GameObject* canvasObject = nullptr;
    GameManager* game = nullptr;
};

}  // namespace kivo::test
