/*
 * Runs an ad frame that freezes the game while it is open. ShowMrecIntertitial sets the time scale
 * to 0 and starts a countdown that ends by swapping the timer for the close button. Close restores
 * time at once and finishes the teardown 0.1 s later; _isShowing stays true through that wait and
 * _isClosing marks it. Delayed callbacks hold a Ref and look the component up again, since it may
 * be gone by then.
 */
#include "game/ads/MrecIntertital.h"

#include <string>
#include <utility>

#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/runtime/KivoPanel.h"
#include "services/ads/mediation/MediationSdk.h"

using Kivo::Runtime::DelayedActionExtensions;
using Kivo::Runtime::KivoPanel;

void MrecIntertital::Start() {
    if (engine::Button* close = btnClose.Get()) {
        const engine::Ref<MrecIntertital> self(*this);
        _closeListener = close->onClick.AddListener([self] {
            if (MrecIntertital* live = self.Get()) {
                live->Close();
            }
        });
    }
}

void MrecIntertital::OnDestroy() {
    if (engine::Button* close = btnClose.Get()) {
        close->onClick.RemoveListener(_closeListener);
    }
    _countdown.Kill();
    // A frame destroyed while open must not leave the game frozen. Testing for exactly 0 leaves a
    // scale that Close has already restored as it is.
    if (_isShowing && engine::Time::TimeScale() == 0.0f) {
        engine::Time::SetTimeScale(1.0f);
    }
}

void MrecIntertital::ShowCloseButton(bool show) {
    if (engine::Button* close = btnClose.Get()) {
        close->GetGameObject().SetActive(show);
    }
    if (engine::Text* timer = tmpTimer.Get()) {
        engine::Transform* parent = timer->GetTransform().GetParent();
        (parent ? parent->GetGameObject() : timer->GetGameObject()).SetActive(!show);
    }
}

void MrecIntertital::ShowMrecIntertitial(std::function<void()> actionDone) {
    KivoPanel::HideAllNative();
    if (engine::GameObject* content = goContent.Get()) {
        content->SetActive(true);
    }
    ShowCloseButton(false);
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMrecCollap(true, false);
    }
    const engine::Ref<MrecIntertital> self(*this);
    DelayedActionExtensions::ActionWaitForEndOfFrame(*this, [self] {
        MrecIntertital* live = self.Get();
        // _isShowing is set further down in ShowMrecIntertitial, so this test relies on running
        // after that method has returned.
        if (!live || !live->_isShowing) {
            return;
        }
        if (AdsManager* ads = AdsManager::instance.Get()) {
            ads->ShowMRECsCenter();
        }
        if (engine::RectTransform* rect = live->rectContent.Get()) {
            const float density = services::MediationSdk::Instance().ScreenDensity();
            // With a density of 3 the height is 3 x 300 + 100 = 1000.
            rect->SetSizeDelta({1080.0f, density * 300.0f + 100.0f});
        }
    });
    ChangePanelAfterTurnOffAmobNativeInter = std::move(actionDone);
    _isShowing = true;
    _isClosing = false;
    OnPauseEvent.Invoke();
    engine::Time::SetTimeScale(0.0f);

    _countdown.Kill();
    const engine::Ref<engine::Text> timer = tmpTimer;
    // Real time is needed because the time scale is 0 here: on game time the close button would
    // not appear.
    _countdown = engine::Tween::Value<int>(3, 0, 3.0f,
                                           [timer](int value) {
                                               if (engine::Text* text = timer.Get()) {
                                                   text->SetText(std::to_string(value));
                                               }
                                           })
                     .SetRealTime()
                     .SetEase(engine::Ease::Linear)
                     .OnComplete([self] {
                         if (MrecIntertital* live = self.Get()) {
                             live->ShowCloseButton(true);
                         }
                     });
}

void MrecIntertital::Close() {
    // A second click during the 0.1 s wait stops here, so the teardown is not scheduled twice.
    if (!_isShowing || _isClosing) {
        return;
    }
    _isClosing = true;
    _countdown.Kill();
    // Must come before ActionWaitTime, which counts game time and would not elapse at scale 0.
    engine::Time::SetTimeScale(1.0f);
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->SetAdsInterval();
    }
    DelayedActionExtensions::ActionWaitTime(*this, 0.1f, [self = engine::Ref(*this)] {
        MrecIntertital* live = self.Get();
        if (!live) {
            return;
        }
        live->OnUnpauseEvent.Invoke();
        if (engine::GameObject* content = live->goContent.Get()) {
            content->SetActive(false);
        }
        live->_isShowing = false;
        live->_isClosing = false;
        // Taken out and the field cleared before the call, so an action that the callback itself
        // stores is not wiped.
        std::function<void()> done = std::move(live->ChangePanelAfterTurnOffAmobNativeInter);
        live->ChangePanelAfterTurnOffAmobNativeInter = nullptr;
        if (done) {
            done();
        }
        KivoPanel::UnHideAllNative();
        if (AdsManager* ads = AdsManager::instance.Get()) {
            ads->HideMRECs(true);
            ads->ShowMrecCollap(false);
        }
    });
}
