#pragma once

#include "engine/core/Engine.h"
#include "engine/time/Clock.h"
#include "engine/time/Routine.h"
#include "services/review/ReviewService.h"

// The wait of a routine for a call to the review service. With stepped time the service's
// thread is waited for at once, so the answer lands on the same frame in every run.
template <class Task>
engine::WaitUntil WaitForReview(const Task& task) {
    if (engine::Engine::Current().GetClock().IsStepped()) {
        services::ReviewService::Instance().WaitIdle();
    }
    return engine::WaitUntil([task] { return task.IsDone(); });
}
