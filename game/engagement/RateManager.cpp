/*
 * Runs the rating popup from its slide-in to the review or the feedback view. ShowPopup resets the
 * view and opens it, OnStarClick branches on the star, and RateAndReview starts LaunchReview and
 * closes the popup. InitReview fills _playReviewInfo early, from Start, so that a launch need not
 * wait for a token; LaunchReview asks again when it is empty. sequence1 moves the sheet and
 * sequence2 the star row, so either can be stopped alone.
 */
#include "game/engagement/RateManager.h"

#include "engine/platform/Application.h"
#include "engine/tween/Ease.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdsManager.h"
#include "game/engagement/PanelRatings.h"
#include "game/engagement/ReviewWait.h"
#include "game/engagement/StoreLinks.h"
#include "game/runtime/KivoPanel.h"

namespace KV::Rate {

void RateManager::Awake() {
    Ins = this;
}

void RateManager::Start() {
    // The handle is kept so that LaunchReview can stop this request if it is still running.
    _reviewRoutine = StartCoroutine(InitReview(false));
}

void RateManager::OnDestroy() {
    sequence1.Kill();
    sequence2.Kill();
    // A newer popup may have taken Ins over, and its reference must stay.
    if (Ins.Get() == this) {
        Ins.Reset();
    }
}

engine::Routine RateManager::InitReview(bool force) {
    auto request = services::ReviewService::Instance().RequestReviewFlow();
    co_await WaitForReview(request);
    const auto result = request.Value();
    if (result && result->error == services::ReviewError::NoError) {
        _playReviewInfo = result->info;
    } else if (force) {
        // A forced request comes from a rating and falls back to the store; the early one from
        // Start fails silently and leaves no token.
        DirectlyOpen();
    }
}

void RateManager::ShowPopup() {
    if (objSubmitGray) {
        objSubmitGray->SetActive(true);
    }
    if (objSubmitGreen) {
        objSubmitGreen->SetActive(false);
    }
    for (const auto& star : starsOn) {
        if (star) {
            star->SetActive(false);
        }
    }
    showFB = false;
    // A popup shown again starts as it first did: title up, stars in their row, no feedback.
    if (titleObject) {
        titleObject->SetActive(true);
    }
    if (feedbackObj) {
        feedbackObj->SetActive(false);
    }
    if (engine::RectTransform* row = starRow.Get()) {
        if (!_starRowRest) {
            // Stored once, on the first show; read again later, it could be the place where
            // ShowFeedback left the row.
            _starRowRest = row->LocalPosition();
        }
        // A feedback move still running would carry the row off again after the reset.
        sequence2.Kill();
        row->SetLocalPosition(*_starRowRest);
    }
    engine::RectTransform* sheet = container.Get();
    engine::CanvasGroup* group = canvasGroup.Get();
    if (sheet == nullptr || group == nullptr) {
        return;
    }
    sheet->SetAnchoredPosition({0.0f, -panelHeight});
    group->SetAlpha(0.0f);
    group->SetBlocksRaycasts(true);
    group->SetInteractable(true);
    sequence1.Kill();
    engine::Ref<RateManager> self(*this);
    sequence1 = engine::Tween::NewSequence()
                    .Join(engine::DOFade(*group, 1.0f, effectTime))
                    .Join(engine::DOAnchorPosY(*sheet, 0.0f, effectTime))
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(*this)
                    .OnComplete([self] {
                        RateManager* popup = self.Get();
                        if (popup == nullptr || !popup->btnBackdrop) {
                            return;
                        }
                        // Added when the slide-in ends, so the backdrop does not close a popup
                        // that is still opening; HidePopup removes it.
                        popup->btnBackdrop->onClick.AddListener([self] {
                            if (RateManager* live = self.Get()) {
                                live->HidePopup();
                            }
                        });
                    });
}

void RateManager::OnStarClick(int value) {
    if (objSubmitGray) {
        objSubmitGray->SetActive(false);
    }
    if (objSubmitGreen) {
        objSubmitGreen->SetActive(true);
    }
    for (std::size_t i = 0; i < starsOn.size(); ++i) {
        if (starsOn[i]) {
            starsOn[i]->SetActive(static_cast<int>(i) <= value);
        }
    }
    // The value is 0-based, so 3 is the fourth star and still leads to feedback; 4 goes to the
    // review.
    if (value <= 3) {
        ShowFeedback();
    } else {
        RateAndReview();
    }
}

void RateManager::ShowFeedback() {
    // Further low ratings change the lit stars without restarting the animation.
    if (showFB) {
        return;
    }
    showFB = true;
    if (titleObject) {
        titleObject->SetActive(false);
    }
    engine::GameObject* feedback = feedbackObj.Get();
    if (feedback == nullptr || !starRow || !topPoint) {
        return;
    }
    // Inactive until now: even at scale 0 it would take the touches of the stars.
    feedback->SetActive(true);
    feedback->GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
    sequence2.Kill();
    sequence2 = engine::Tween::NewSequence()
                    .Join(engine::Tween::Move(*starRow, topPoint->Position(), effectTime))
                    .Join(engine::DOScale(feedback->GetTransform(), 1.0f, effectTime))
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(*this);
}

void RateManager::RateAndReview() {
    StartCoroutine(LaunchReview());
    HidePopup();
}

engine::Routine RateManager::LaunchReview() {
    if (!_playReviewInfo) {
        if (_reviewRoutine && IsCoroutineRunning(_reviewRoutine)) {
            // The early request gives way to the forced one, so that two do not wait for a token
            // at once.
            StopCoroutine(_reviewRoutine);
        }
        co_await InitReview(true);
        // No token here means that InitReview(true) has already opened the store page, and there
        // is nothing to launch.
        if (!_playReviewInfo) {
            co_return;
        }
    }
    auto launch = services::ReviewService::Instance().LaunchReviewFlow(*_playReviewInfo);
    co_await WaitForReview(launch);
    // Dropped before the result is checked: a used token is not kept for another launch, whether
    // this one worked or not.
    _playReviewInfo.reset();
    const auto error = launch.Value();
    if (!error || *error != services::ReviewError::NoError) {
        DirectlyOpen();
    }
}

void RateManager::DirectlyOpen() {
    engine::Application::OpenURL(StoreLinks::StorePageUrl());
}

void RateManager::HidePopup() {
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowBanner(services::MediatedAdPosition::BottomCenter);
    }
    if (btnBackdrop) {
        // Cleared so that a second touch does not start the closing again and listeners do not
        // pile up over later shows.
        btnBackdrop->onClick.RemoveAllListeners();
    }
    engine::RectTransform* sheet = container.Get();
    engine::CanvasGroup* group = canvasGroup.Get();
    sequence1.Kill();
    if (sheet == nullptr || group == nullptr) {
        // Without the parts to animate, the panel closes at once.
        Kivo::Runtime::KivoPanel::GetPanel<PanelRatings>().Hide(false);
        return;
    }
    sequence1 = engine::Tween::NewSequence()
                    .Join(engine::DOAnchorPosY(*sheet, -panelHeight, effectTime))
                    .Join(engine::DOFade(*group, 0.0f, effectTime))
                    .SetEase(engine::Ease::Linear)
                    .SetTarget(*this)
                    .OnComplete([self = engine::Ref<RateManager>(*this)] {
                        // Gone from sight, it must not keep taking the touches either.
                        if (RateManager* popup = self.Get(); popup && popup->canvasGroup) {
                            popup->canvasGroup->SetBlocksRaycasts(false);
                            popup->canvasGroup->SetInteractable(false);
                        }
                        // Hide returns early when PanelRatings is not showing, as can happen for a
                        // popup that KVRate created.
                        Kivo::Runtime::KivoPanel::GetPanel<PanelRatings>().Hide(false);
                    });
}

}  // namespace KV::Rate
