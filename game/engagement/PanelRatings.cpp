/*
 * Wraps the rating popup in a panel that switches the ads as it opens and closes. Show stores the
 * close action, hides the ads and opens the popup; Hide runs that action once and then hides the
 * panel. The star row works apart from the popup, through two routines that share rateCount.
 */
#include "game/engagement/PanelRatings.h"

#include <utility>

#include "game/ads/AdsManager.h"
#include "game/screens/HomePanel.h"

void PanelRatings::Show(std::function<void()> onClose) {
    _onClose = std::move(onClose);
    KivoPanel::Show();
    HideNativeOtherShowing(*this);
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMrecCollap(true, false);
        ads->HideBanner();
    }
    if (KV::Rate::RateManager* popup = rateManager.Get()) {
        popup->ShowPopup();
    }
}

void PanelRatings::Show() {
    Show(std::function<void()>());
}

void PanelRatings::Hide(bool isDestroy) {
    // A popup opened outside this panel also calls Hide when it closes; this return leaves the ads
    // unchanged then.
    if (!IsShowing()) {
        return;
    }
    UnHideNativeOtherShowing(*this);
    if (_onClose) {
        // Taken first: a close action that shows the panel again sets its own.
        auto onClose = std::exchange(_onClose, nullptr);
        onClose();
    }
    KivoPanel::Hide(isDestroy);
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMRECs(true);
        ads->ShowMrecCollap(false);
    }
}

void PanelRatings::OnChooseStar(int star) {
    rateCount = star;
    StartCoroutine(LightStars());
}

engine::Routine PanelRatings::LightStars() {
    for (std::size_t i = 0; i < imgArray.size(); ++i) {
        if (engine::UiImage* image = imgArray[i].Get()) {
            // With rateCount 2, images 0 to 2 turn gold and later ones silver; the value is read
            // anew at each step.
            image->SetSprite(static_cast<int>(i) <= rateCount ? goldStar : silverStar);
        }
        co_await engine::WaitForSeconds(0.1f);
    }
    if (btnRate) {
        btnRate->SetInteractable(true);
    }
}

void PanelRatings::RateForUs(int count) {
    rateCount = count;
    StartCoroutine(RateThenHide());
}

engine::Routine PanelRatings::RateThenHide() {
    if (rateCount >= 4) {
        if (ReviewClient* client = _reviewClient.Get()) {
            client->StartRequestReview();
        }
    }
    // Five stars wait 5 * 0.1 + 0.5 = 1 s, plus the 0.15 s below.
    co_await engine::WaitForSeconds(static_cast<float>(rateCount) * 0.1f + 0.5f);
    co_await engine::WaitForSeconds(0.15f);
    Hide(false);
}

void PanelRatings::InstallHomeScreenStep() {
    HomePanel::OpenRatingPrompt = [] { GetPanel<PanelRatings>().Show(); };
}
