/*
 * Runs the loading sequence: Start begins the scene load with activation held back, and a
 * coroutine moves the bar. The bar measures elapsed time, not the state of the load. When the time
 * is up, the app-open step receives a callback that leads to OnAppOpenStepDone, which resets the
 * ad state and releases asyncOperation.
 */
#include "game/screens/Loading.h"

#include <algorithm>
#include <stdexcept>
#include <string>

#include "engine/core/SceneManager.h"
#include "engine/platform/Debug.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/stage/SoundManager.h"

namespace {

// Below a tenth the bar keeps a tenth, so it never looks empty.
constexpr float SliderFloor = 0.1f;

}  // namespace

void Loading::Start() {
    engine::Time::SetTargetFrameRate(TargetFrameRate);
    TimeForLoading = 10.0f;
    StyleLoading();
    SoundManager::Instance().PlayMusic();
    // If the load throws, asyncOperation stays empty; the bar and the ad step still run, and
    // OnAppOpenStepDone has nothing to activate.
    try {
        asyncOperation = engine::SceneManager::LoadSceneAsync(GameSceneName);
        asyncOperation->SetAllowSceneActivation(false);
    } catch (const std::invalid_argument& error) {
        engine::Debug::LogError(std::string("Loading: the game scene cannot be loaded: ") +
                                error.what());
    }
}

void Loading::StyleLoading() {
    if (HaveLoadingSlider) {
        StartCoroutine(StartForLoadingSlider());
    }
}

engine::Routine Loading::StartForLoadingSlider() {
    float elapsed = 0.0f;
    ShowProgress(SliderFloor);
    while (elapsed < TimeForLoading) {
        elapsed += engine::Time::DeltaTime();
        const float fraction = elapsed / TimeForLoading;
        // With 10 s to run, the bar rests at 10% for the first second and then follows the time.
        if (fraction >= SliderFloor) {
            ShowProgress(fraction);
        }
        co_await engine::NextFrame{};
    }
    // The ad may end after this object is gone, so the callback holds a reference it can test.
    engine::Ref<Loading> self(*this);
    auto done = [self] {
        if (Loading* live = self.Get()) {
            live->OnAppOpenStepDone();
        }
    };
    if (AppOpenAdManager* appOpen = AppOpenAdManager::instance.Get()) {
        appOpen->ShowAdIfAvailable(done);
    } else {
        engine::Debug::LogWarning("Loading: no app-open ad manager; the game scene goes on");
        done();
    }
}

void Loading::ShowProgress(float value) {
    // The clamped value serves when there is no slider. Otherwise the slider's own value is read
    // back, so picture and text agree with the bar. The percentage is cut, not rounded: 0.376
    // shows as 37%.
    float shown = std::clamp(value, 0.0f, 1.0f);
    if (engine::Slider* slider = _slider.Get()) {
        slider->SetValue(value);
        shown = slider->Value();
    }
    if (engine::UiImage* image = mascotImg.Get()) {
        image->SetSprite(shown > 0.5f ? mascot_horror : mascot_normal);
    }
    if (engine::Text* text = _textContent.Get()) {
        text->SetText("加载中..." + std::to_string(static_cast<int>(shown * 100.0f)) + "%");
    }
}

void Loading::OnAppOpenStepDone() {
    if (AppOpenAdManager* appOpen = AppOpenAdManager::instance.Get()) {
        appOpen->isStart = false;
    }
    AppOpenAdManager::ResumeFromAds = false;
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->SetDone();
    }
    if (asyncOperation) {
        // Released last, once the ad flags are settled, because the new scene may take over from
        // here.
        asyncOperation->SetAllowSceneActivation(true);
    }
}
