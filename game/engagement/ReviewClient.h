#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/time/Routine.h"
#include "services/review/ReviewService.h"

// Runs a whole in-app review on its own: asks for a token, launches the review with it, and
// opens the store application's page of the game when either step fails. Main thread only.
class ReviewClient : public engine::Component {
  public:
    // The token between its request and its launch. The client is the service itself.
    std::optional<services::ReviewInfo> playReviewInfo;

    void StartRequestReview();

  private:
    engine::Routine RequestReview();
};
