#pragma once

#include <memory>

#include "engine/core/AsyncOperation.h"
#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/Singleton.h"

// The loading screen of the loading scene: plays the music, loads the scene "Game" in the
// background with its activation held back, and runs a progress bar for TimeForLoading seconds
// of game time (it stands still while the time scale is 0). Then the app-open ad step runs, and
// only when it has ended may "Game" activate. Main thread only.
class Loading : public Kivo::Runtime::Singleton<Loading> {
  public:
    static constexpr const char* GameSceneName = "Game";
    static constexpr int TargetFrameRate = 60;

    // The slider style, the only one there is; without it the game scene never activates.
    bool HaveLoadingSlider = true;
    // Progress as a fraction 0..1.
    engine::Ref<engine::Slider> _slider;
    // "加载中..." and the percentage; may be absent.
    engine::Ref<engine::Text> _textContent;
    // Seconds of game time the bar runs; set to 10 at start-up.
    float TimeForLoading = 10.0f;
    engine::Ref<engine::UiImage> mascotImg;
    engine::Sprite mascot_normal;  // while the bar is at or below half
    engine::Sprite mascot_horror;  // once it is past half
    // The background load of "Game"; empty when that scene is not registered.
    std::shared_ptr<engine::AsyncOperation> asyncOperation;

    void StyleLoading();

  protected:
    void Start() override;

  private:
    engine::Routine StartForLoadingSlider();
    void ShowProgress(float value);
    // The app-open step is over: let the game scene take over.
    void OnAppOpenStepDone();
};
