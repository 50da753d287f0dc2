/*
 * Runs a loading overlay whose progress bar leads into the app-open ad. Show covers the screen,
 * hides the MREC and animates the bar; Finish makes the last request for an ad, then removes the
 * overlay and restores the MREC. ResumeFromAds is held true meanwhile, so a return from the
 * background asks for no interstitial.
 */
#include "game/ads/Loading_AOA.h"

#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/runtime/DelayedActionExtensions.h"

void Loading_AOA::Show() {
    if (engine::Slider* slider = _slider.Get()) {
        slider->SetValue(0.0f);
    }
    AppOpenAdManager::ResumeFromAds = true;
    if (AdsManager* ads = AdsManager::instance.Get()) {
        // Read before the hide below, as Finish brings the MREC back only if it was showing.
        isShowingMrec = ads->IsShowingMrec();
        ads->HideMrecCollap(true, false);
    }
    if (engine::GameObject* overlay = _objLoading.Get()) {
        overlay->SetActive(true);
    }
    _isShowing = true;

    const AppOpenAdManager* manager = AppOpenAdManager::instance.Get();
    // Decided once, for both the bar's length and the path after it: 1 s when an ad is ready,
    // otherwise 6 s, which gives one time to load. An ad that arrives during those 6 s is shown by
    // the request in Finish.
    const bool held = manager && manager->CanShowAds();
    const engine::Ref<Loading_AOA> self(*this);
    auto afterBar = [self, held] {
        Loading_AOA* live = self.Get();
        AppOpenAdManager* open = AppOpenAdManager::instance.Get();
        if (!live) {
            return;
        }
        if (!open) {
            live->Finish();
            return;
        }
        if (held) {
            // Asking once more after the ad finishes the overlay at once: the ad is gone.
            open->ShowAdIfAvailable([self] {
                if (Loading_AOA* again = self.Get()) {
                    again->Finish();
                }
            });
        } else {
            live->Finish();
        }
    };
    engine::Tween::To<float>(
        [self] {
            const Loading_AOA* live = self.Get();
            return live && live->_slider ? live->_slider->Value() : 0.0f;
        },
        [self](float value) {
            if (Loading_AOA* live = self.Get(); live && live->_slider) {
                live->_slider->SetValue(value);
            }
        },
        0.9f, held ? 1.0f : 6.0f)
        .SetTarget(*this)
        .OnComplete(afterBar);
}

void Loading_AOA::Finish() {
    const engine::Ref<Loading_AOA> self(*this);
    auto finishing = [self] {
        Loading_AOA* live = self.Get();
        if (!live) {
            // With the overlay gone there is no component to carry the 5 s delay, so the flag is
            // cleared at once.
            AppOpenAdManager::ResumeFromAds = false;
            return;
        }
        live->_isShowing = false;
        if (engine::GameObject* overlay = live->_objLoading.Get()) {
            overlay->SetActive(false);
        }
        if (live->isShowingMrec) {
            if (AdsManager* ads = AdsManager::instance.Get()) {
                ads->ShowMrecCollap(false);
            }
        }
        Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(
            *live, 5.0f, [] { AppOpenAdManager::ResumeFromAds = false; });
    };
    if (AppOpenAdManager* open = AppOpenAdManager::instance.Get()) {
        // When there is nothing to show, finishing runs within this call.
        open->ShowAdIfAvailable(finishing);
    } else {
        finishing();
    }
}
