#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/time/Routine.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Event.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/NativeAdSource.h"

// The native interstitial: a native ad of the mobile ads SDK drawn by the game full screen,
// with a countdown (real time, so it runs while game time stands still) and a close button
// shown when the countdown ends. It keeps a small stock of ads so it is almost always ready;
// every ad loaded in the run stays available for a repeat. While it is up the time scale is 0
// and the sound performers are paused through OnPauseEvent / OnUnpauseEvent. Main thread only;
// SDK callbacks are posted to the main-thread queue before they touch anything here.
class AdmobNativeIntertitial : public engine::Component {
  public:
    using NativeAdPtr = std::shared_ptr<Kivo::Runtime::NativeAdContent>;

    // Upper bound of the stock queue.
    int maxNativeAdsPreload = 2;

    // Authored template (content/layouts/NativeAdLayouts): tmpTimer's parent is the countdown.
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::Text> tmpTimer;
    engine::Ref<engine::GameObject> objContent;
    engine::Ref<engine::Canvas> canvas;
    engine::Ref<engine::RawImage> rawIcon;
    engine::Ref<engine::RawImage> rawAdChoice;
    engine::Ref<engine::UiImage> rawBigImage;
    engine::Ref<engine::Text> tmpHeadline;
    engine::Ref<engine::Text> tmpAdvertiser;
    engine::Ref<engine::Text> tmpCta;

    // Raised when the template opens / after it closes.
    engine::Event<> OnPauseEvent;
    engine::Event<> OnUnpauseEvent;
    // Continuation of the show in progress, may be empty.
    std::function<void()> ChangePanelAfterTurnOffAmobNativeInter;

    // Image textures of the ad on screen and the next one the big image shows.
    std::vector<engine::Texture> texture2DsBigImage;
    int _currentIndexImage = 0;

    // True when an ad is in stock or any ad was loaded during the run.
    [[nodiscard]] bool IsNativeReady() const;
    // Loads one native ad for native_ad_id unless the stock is full.
    void RequestNativeAds();
    // Opens the template with an ad; actionDone runs 0.1 s of game time after it closes. With
    // no ad ready it does nothing, and actionDone does not run.
    void ShowNativeIntertitial(std::function<void()> actionDone);
    // The older name: the same show, except that with nothing ready the continuation runs at
    // once, so a caller never loses it.
    void ShowAdsNative(std::function<void()> actionDone);
    void Init() { RequestNativeAds(); }
    // Closes the template as the close button does.
    void CloseNativeIntertitial();

    [[nodiscard]] bool IsShowing() const { return _isShowing; }
    [[nodiscard]] std::size_t StockCount() const { return _nativeAdsPreload.size(); }
    [[nodiscard]] std::size_t LoadedCount() const { return _nativeAdsTemp.size(); }
    [[nodiscard]] int AttempReload() const { return _attempReload; }
    // The ad on screen (or shown last); null before the first show.
    [[nodiscard]] const NativeAdPtr& CurrentAd() const { return _current; }

  protected:
    void Start() override;
    void OnDestroy() override;

  private:
    void OnLoaded(NativeAdPtr ad);
    void OnLoadFailed(const std::string& message);
    void OnAdClosed();
    void Fill(const Kivo::Runtime::NativeAdContent& ad);
    void StepBigImage();
    void StopBigImage();
    void ShowCloseButton(bool show);

    std::deque<NativeAdPtr> _nativeAdsPreload;
    std::vector<NativeAdPtr> _nativeAdsTemp;
    NativeAdPtr _current;
    int _attempReload = 0;
    bool _isShowing = false;
    bool _isClosing = false;
    engine::TweenHandle _countdown;
    engine::RoutineHandle _bigImageLoop;
    engine::ListenerId _closeListener = 0;
};
