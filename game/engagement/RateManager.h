#pragma once

#include <optional>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/time/Routine.h"
#include "engine/tween/Sequence.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "services/review/ReviewService.h"

namespace KV::Rate {

// The rating popup: a sheet that slides up from below with a row of five stars. The fifth star
// launches the in-app review (the store page when the review service fails); a lower rating
// opens the feedback view inside the popup. A review token is asked for when the popup starts
// and again on demand; one launch consumes it. The review client is the service itself
// (services::ReviewService::Instance(), asked at each call). Animations run on game time,
// `effectTime` seconds each. Main thread only.
class RateManager : public engine::Component {
  public:
    // The most recently created popup.
    static inline engine::Ref<RateManager> Ins;

    // Authored.
    std::vector<engine::Ref<engine::GameObject>> starsOn;  // lit stars, index 0 = first
    engine::Ref<engine::RectTransform> starRow;
    engine::Ref<engine::GameObject> feedbackObj;
    engine::Ref<engine::GameObject> titleObject;
    engine::Ref<engine::RectTransform> container;  // the sliding sheet
    engine::Ref<engine::Transform> topPoint;       // where the stars go for the feedback view
    engine::Ref<engine::CanvasGroup> canvasGroup;
    engine::Ref<engine::Button> btnBackdrop;  // outside the sheet: closes the popup
    engine::Ref<engine::GameObject> objSubmitGray;
    engine::Ref<engine::GameObject> objSubmitGreen;
    float effectTime = 0.2f;     // seconds
    float panelHeight = 852.0f;  // canvas units below the rest position the sheet starts from

    void ShowPopup();
    void HidePopup();
    // Called by star button `value` (0-based).
    void OnStarClick(int value);
    void RateAndReview();
    engine::Routine LaunchReview();
    void ShowFeedback();
    // Opens the application's store page.
    void DirectlyOpen();

    [[nodiscard]] bool ShowsFeedback() const { return showFB; }
    [[nodiscard]] bool HasReviewToken() const { return _playReviewInfo.has_value(); }

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine InitReview(bool force);

    engine::Sequence sequence1;
    engine::Sequence sequence2;
    bool showFB = false;
    std::optional<services::ReviewInfo> _playReviewInfo;
    engine::RoutineHandle _reviewRoutine;
    std::optional<engine::Vector3> _starRowRest;  // the row's local position before any move
};

}  // namespace KV::Rate
