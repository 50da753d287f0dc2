/*
 * Shows a native ad full screen on the game's own widgets and freezes game time until it is
 * closed. RequestNativeAds() loads an ad and OnLoaded() puts it both in a stock queue and in a
 * list of loaded ads. ShowNativeIntertitial() takes the front of the queue, or repeats a random
 * loaded ad, lets Fill() put it on the widgets and starts a countdown that ends by showing the
 * close button. CloseNativeIntertitial() starts time again and, a moment later, hides the template
 * and runs the caller's continuation. _isShowing and _isClosing keep shows and closes from
 * overlapping.
 */
#include "game/ads/AdmobNativeIntertitial.h"

#include <algorithm>
#include <utility>

#include "engine/platform/Debug.h"
#include "engine/platform/Random.h"
#include "engine/render/Sprite.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/runtime/KivoPanel.h"

namespace {

using Kivo::Runtime::DelayedActionExtensions;
using Kivo::Runtime::KivoPanel;
using Kivo::Runtime::NativeAdContent;
using Kivo::Runtime::NativeAdSource;

// Read anew for each request, so an id that changes in the configuration holder counts from the
// next load on. Without a holder the built-in id is used.
std::string NativeAdId() {
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    return config ? config->native_ad_id : std::string(AdConfig::NativeAdId);
}

void SetActive(engine::Component* component, bool active) {
    if (component) {
        component->GetGameObject().SetActive(active);
    }
}

// The countdown group is the timer text's parent.
engine::GameObject* TimerGroup(engine::Text* timer) {
    // Switching the parent also hides whatever is laid out around the number. A timer without a
    // parent is switched itself, and no timer gives null, which ShowCloseButton() accepts.
    if (!timer) {
        return nullptr;
    }
    engine::Transform* parent = timer->GetTransform().GetParent();
    return parent ? &parent->GetGameObject() : &timer->GetGameObject();
}

}  // namespace

void AdmobNativeIntertitial::Start() {
    if (engine::Button* close = btnClose.Get()) {
        const engine::Ref<AdmobNativeIntertitial> self(*this);
        // The id is kept so that OnDestroy() can take the listener off a button that outlives this
        // component.
        _closeListener = close->onClick.AddListener([self] {
            if (AdmobNativeIntertitial* live = self.Get()) {
                live->CloseNativeIntertitial();
            }
        });
    }
}

void AdmobNativeIntertitial::OnDestroy() {
    if (engine::Button* close = btnClose.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    _countdown.Kill();
    if (_isShowing && engine::Time::TimeScale() == 0.0f) {
        // Never leave the game frozen behind a template that is gone.
        engine::Time::SetTimeScale(1.0f);
    }
}

// Nothing in this class removes ads from _nativeAdsTemp, so after the first successful load this
// stays true even while the queue is empty.
bool AdmobNativeIntertitial::IsNativeReady() const {
    return !_nativeAdsPreload.empty() || !_nativeAdsTemp.empty();
}

void AdmobNativeIntertitial::RequestNativeAds() {
    // With the default limit of 2, a queue of 2 stops here, while a show that has just taken one
    // leaves 1 and lets a load through.
    if (static_cast<int>(_nativeAdsPreload.size()) >= maxNativeAdsPreload) {
        return;
    }
    const std::shared_ptr<NativeAdSource> loader = NativeAdSource::Default();
    if (!loader) {
        return;
    }
    const engine::Ref<AdmobNativeIntertitial> self(*this);
    loader->Load(
        NativeAdId(),
        [self](std::shared_ptr<NativeAdContent> ad) {
            if (AdmobNativeIntertitial* live = self.Get()) {
                live->OnLoaded(std::move(ad));
            }
        },
        [self](const std::string& message) {
            if (AdmobNativeIntertitial* live = self.Get()) {
                live->OnLoadFailed(message);
            }
        });
}

void AdmobNativeIntertitial::OnLoaded(NativeAdPtr ad) {
    if (!ad) {
        // A success callback without an ad counts as a failure, so it gets the same delayed retry.
        OnLoadFailed("empty ad");
        return;
    }
    _attempReload = 0;
    const engine::Ref<AdmobNativeIntertitial> self(*this);
    ad->Paid.AddListener([](std::int64_t micros, const std::string& /*currency*/) {
        AnalyticsManager::ReportNativeInterstitialRevenue(micros);
    });
    // Leaving for the ad's page must not bring a resume ad on the way back.
    ad->Clicked.AddListener([] { AppOpenAdManager::ResumeAppNative = true; });
    ad->Closed.AddListener([self] {
        if (AdmobNativeIntertitial* live = self.Get()) {
            live->OnAdClosed();
        }
    });
    // The ad goes into both containers on purpose: a show pops it from the queue, while the list
    // keeps it alive for repeats. The listeners are attached once, before this, so a repeated ad
    // does not report twice.
    _nativeAdsPreload.push_back(ad);
    _nativeAdsTemp.push_back(std::move(ad));
}

void AdmobNativeIntertitial::OnLoadFailed(const std::string& message) {
    ++_attempReload;
    // The wait doubles and then stays level: failures 1, 2 and 3 wait 2, 4 and 8 seconds, and
    // later ones 8 as well. A successful load sets the count back to 0. The wait runs in game
    // time, so it stands still while a template is up.
    const float delay = static_cast<float>(1 << std::min(3, _attempReload));
    DelayedActionExtensions::ActionWaitTime(*this, delay, [self = engine::Ref(*this)] {
        if (AdmobNativeIntertitial* live = self.Get()) {
            live->RequestNativeAds();
        }
    });
    engine::Debug::Log("native id " + NativeAdId() + ": " + message);
}

void AdmobNativeIntertitial::OnAdClosed() {
    CloseNativeIntertitial();
    // The flag stays up for one more real second after the close, so the return to the game that
    // comes with it still counts as coming from the ad.
    DelayedActionExtensions::ActionWaitRealTime(*this, 1.0f,
                                                [] { AppOpenAdManager::ResumeAppNative = false; });
}

void AdmobNativeIntertitial::ShowAdsNative(std::function<void()> actionDone) {
    if (!IsNativeReady()) {
        if (actionDone) {
            actionDone();
        }
        return;
    }
    ShowNativeIntertitial(std::move(actionDone));
}

void AdmobNativeIntertitial::ShowNativeIntertitial(std::function<void()> actionDone) {
    if (_isShowing) {
        // One ad at a time: a request while this one is up (a return from the background, a
        // second screen change) waits for its close; the continuation already waiting must
        // still run, so the new one runs after it instead of replacing it.
        if (actionDone) {
            ChangePanelAfterTurnOffAmobNativeInter =
                [first = std::move(ChangePanelAfterTurnOffAmobNativeInter),
                 then = std::move(actionDone)] {
                    if (first) {
                        first();
                    }
                    then();
                };
        }
        return;
    }
    if (!IsNativeReady()) {
        return;
    }
    KivoPanel::HideAllNative();
    if (engine::GameObject* content = objContent.Get()) {
        content->SetActive(true);
    }
    ShowCloseButton(false);
    AdsManager* ads = AdsManager::instance.Get();
    if (ads) {
        // Takes the MREC away and brings the plain banner back, and also marks the collapsible
        // MREC as not wanted, so its timers do not reopen it over the template. The close path
        // asks for it again.
        ads->HideMrecCollap(true, true);
    }

    if (!_nativeAdsPreload.empty()) {
        _current = _nativeAdsPreload.front();
        _nativeAdsPreload.pop_front();
        // The refill has to come after the pop, because a full queue makes RequestNativeAds()
        // return without loading.
        RequestNativeAds();
    } else {
        const int pick = engine::Random::Range(0, static_cast<int>(_nativeAdsTemp.size()));
        // IsNativeReady() was true and the queue is empty, so the list holds at least one ad. The
        // pick is used directly as an index and relies on Range() leaving out its upper bound.
        _current = _nativeAdsTemp[static_cast<std::size_t>(pick)];
    }
    Fill(*_current);

    // Stored only once an ad is certain to open, since nothing but a close runs it.
    ChangePanelAfterTurnOffAmobNativeInter = std::move(actionDone);
    _isShowing = true;
    _isClosing = false;
    OnPauseEvent.Invoke();
    // From here until the close, waits in game time stand still. The countdown below therefore has
    // to run in real time, or the close button would never appear.
    engine::Time::SetTimeScale(0.0f);

    _countdown.Kill();
    const engine::Ref<engine::Text> timer = tmpTimer;
    const engine::Ref<AdmobNativeIntertitial> self(*this);
    // The number goes from 4 to 1 at an even pace over 3 seconds, so it drops by one per second.
    // The end of the tween, not the value 1, brings the close button.
    _countdown = engine::Tween::Value<int>(4, 1, 3.0f,
                                           [timer](int value) {
                                               if (engine::Text* text = timer.Get()) {
                                                   text->SetText(std::to_string(value));
                                               }
                                           })
                     .SetRealTime()
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([self] {
                         if (AdmobNativeIntertitial* live = self.Get()) {
                             live->ShowCloseButton(true);
                         }
                     });
}

void AdmobNativeIntertitial::Fill(const NativeAdContent& ad) {
    if (engine::RawImage* choice = rawAdChoice.Get()) {
        choice->SetTexture(ad.adChoicesLogo);
    }
    if (engine::Text* text = tmpHeadline.Get()) {
        text->SetText(ad.headline);
    }
    if (engine::Text* text = tmpAdvertiser.Get()) {
        text->SetText(ad.advertiser);
    }
    if (engine::Text* text = tmpCta.Get()) {
        text->SetText(ad.callToAction);
    }
    texture2DsBigImage = ad.images;
    if (!texture2DsBigImage.empty()) {
        if (engine::RawImage* icon = rawIcon.Get()) {
            const int pick = engine::Random::Range(0, static_cast<int>(texture2DsBigImage.size()));
            icon->SetTexture(texture2DsBigImage[static_cast<std::size_t>(pick)]);
        }
    }
    // Ends the previous ad's image loop first; otherwise two loops would advance the same index
    // side by side.
    StopBigImage();
    StepBigImage();

    Kivo::Runtime::NativeAdViews views;
    if (engine::UiImage* big = rawBigImage.Get()) {
        views.image = engine::Ref<engine::Component>(*big);
    }
    if (engine::RawImage* icon = rawIcon.Get()) {
        views.icon = engine::Ref<engine::Component>(*icon);
    }
    if (engine::RawImage* choice = rawAdChoice.Get()) {
        views.adChoices = engine::Ref<engine::Component>(*choice);
    }
    if (engine::Text* text = tmpHeadline.Get()) {
        views.headline = engine::Ref<engine::Component>(*text);
    }
    if (engine::Text* text = tmpCta.Get()) {
        views.callToAction = engine::Ref<engine::Component>(*text);
    }
    if (engine::Text* text = tmpAdvertiser.Get()) {
        views.advertiser = engine::Ref<engine::Component>(*text);
    }
    // Tells the ad which widgets carry its parts. Views whose widget is not set stay empty.
    ad.RegisterViews(views);
}

void AdmobNativeIntertitial::StepBigImage() {
    const int count = static_cast<int>(texture2DsBigImage.size());
    if (count == 0) {
        return;
    }
    // The index carries over from ad to ad, so it can lie beyond a shorter image list. With 3
    // images and an index of 3 it starts again at 0; the loop below then skips textures that are
    // not there, trying each at most once.
    int index = _currentIndexImage >= count || _currentIndexImage < 0 ? 0 : _currentIndexImage;
    int tried = 0;
    while (tried < count && !texture2DsBigImage[static_cast<std::size_t>(index)]) {
        index = (index + 1) % count;
        ++tried;
    }
    // No usable image: nothing is scheduled, so the loop ends here instead of waking every second
    // for nothing.
    if (tried == count) {
        return;
    }
    if (engine::UiImage* big = rawBigImage.Get()) {
        big->SetSprite(engine::Sprite(texture2DsBigImage[static_cast<std::size_t>(index)]));
    }
    _currentIndexImage = index + 1;
    // Game time stands still while the template is up, so this step only falls due after it
    // closed; the close path stops it first.
    _bigImageLoop =
        DelayedActionExtensions::ActionWaitTime(*this, 1.0f, [self = engine::Ref(*this)] {
            if (AdmobNativeIntertitial* live = self.Get()) {
                live->StepBigImage();
            }
        });
}

void AdmobNativeIntertitial::StopBigImage() {
    if (_bigImageLoop) {
        StopCoroutine(_bigImageLoop);
        _bigImageLoop = {};
    }
}

// The close button and the countdown exclude each other: one is visible exactly when the other is
// hidden.
void AdmobNativeIntertitial::ShowCloseButton(bool show) {
    SetActive(btnClose.Get(), show);
    if (engine::GameObject* group = TimerGroup(tmpTimer.Get())) {
        group->SetActive(!show);
    }
}

void AdmobNativeIntertitial::CloseNativeIntertitial() {
    if (!_isShowing || _isClosing) {
        // A second close (the button and the ad's own close) must not run the continuation
        // twice or restart the interval again.
        return;
    }
    _isClosing = true;
    _countdown.Kill();
    // Must come before the wait below, which counts game time and would never end at a time scale
    // of 0.
    engine::Time::SetTimeScale(1.0f);
    AdsManager* ads = AdsManager::instance.Get();
    if (ads) {
        ads->SetAdsInterval();
    }
    // _isShowing stays true during this tenth of a second, so a show requested meanwhile queues
    // its continuation behind the waiting one instead of opening a second ad.
    DelayedActionExtensions::ActionWaitTime(*this, 0.1f, [self = engine::Ref(*this)] {
        AdmobNativeIntertitial* live = self.Get();
        if (!live) {
            return;
        }
        live->OnUnpauseEvent.Invoke();
        if (engine::GameObject* content = live->objContent.Get()) {
            content->SetActive(false);
        }
        live->_isShowing = false;
        live->_isClosing = false;
        live->StopBigImage();
        // Both flags are already down and the member is emptied before the call, so the
        // continuation may itself ask for another show.
        std::function<void()> done = std::move(live->ChangePanelAfterTurnOffAmobNativeInter);
        live->ChangePanelAfterTurnOffAmobNativeInter = nullptr;
        if (done) {
            done();
        }
        KivoPanel::UnHideAllNative();
        if (AdsManager* manager = AdsManager::instance.Get()) {
            manager->ShowMrecCollap(false);
        }
    });
}
