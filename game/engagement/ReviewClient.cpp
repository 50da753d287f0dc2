/*
 * Runs one review as a single routine: request a token, wait, launch, wait, with the store
 * application as the way out when either step fails.
 */
#include "game/engagement/ReviewClient.h"

#include "engine/platform/Application.h"
#include "game/engagement/ReviewWait.h"
#include "game/engagement/StoreLinks.h"

void ReviewClient::StartRequestReview() {
    StartCoroutine(RequestReview());
}

engine::Routine ReviewClient::RequestReview() {
    auto request = services::ReviewService::Instance().RequestReviewFlow();
    co_await WaitForReview(request);
    const auto result = request.Value();
    // An empty result counts as a failure, just as an error code does.
    if (!result || result->error != services::ReviewError::NoError) {
        engine::Application::OpenURL(StoreLinks::StoreAppUrl());
        co_return;
    }
    playReviewInfo = result->info;
    auto launch = services::ReviewService::Instance().LaunchReviewFlow(*playReviewInfo);
    co_await WaitForReview(launch);
    // The launch has used the token, so it is cleared whatever the outcome.
    playReviewInfo.reset();
    const auto error = launch.Value();
    if (!error || *error != services::ReviewError::NoError) {
        engine::Application::OpenURL(StoreLinks::StoreAppUrl());
        co_return;
    }
    co_await engine::NextFrame{};
}
