#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <mutex>
#include <set>
#include <string>

#include "services/remote_config/ServiceTask.h"
#include "services/remote_config/ServiceWorker.h"

namespace services {

// Error codes of the in-app review service; 0 means no error.
namespace ReviewError {
inline constexpr int NoError = 0;
inline constexpr int ApiNotAvailable = -1;
inline constexpr int InvalidRequest = -2;
inline constexpr int InternalError = -100;
}  // namespace ReviewError

// The token a review request yields; one launch consumes it.
struct ReviewInfo {
    std::uint64_t id = 0;
};

// How a review request ended: a token, or an error code.
struct ReviewRequestResult {
    int error = ReviewError::NoError;
    ReviewInfo info;
};

// The simulated in-app review service. A request and a launch answer on the service's own
// thread after a settable latency, with settable error codes; a successful launch shows the
// platform's small review sheet over the game (engine UI, see ReviewSheet) and ends. The
// outcomes come from the setters or, when it exists, from "review_service.json" in the data
// folder, read at every request: {"request_error": 0, "launch_error": 0, "latency_ms": 0}.
// A launch with a token that was never issued or was used already ends with InvalidRequest.
// Game calls: main thread; settings: any thread.
class ReviewService {
  public:
    static constexpr const char* SettingsFile = "review_service.json";

    ReviewService() = default;
    ReviewService(const ReviewService&) = delete;
    ReviewService& operator=(const ReviewService&) = delete;

    [[nodiscard]] static ReviewService& Instance();
    static void ResetInstance();

    [[nodiscard]] ServiceTask<ReviewRequestResult> RequestReviewFlow();
    // The task holds the launch's error code.
    [[nodiscard]] ServiceTask<int> LaunchReviewFlow(ReviewInfo info);

    void SetRequestError(int error);
    void SetLaunchError(int error);
    void SetLatency(std::chrono::milliseconds latency);
    // Blocks until the service thread has nothing to do.
    void WaitIdle();

    [[nodiscard]] int RequestCount() const;
    [[nodiscard]] int LaunchCount() const;
    // Launches that showed the sheet.
    [[nodiscard]] int SheetsShown() const;

  private:
    // Reads the settings file when there is one; a bad file is logged and ignored.
    void ApplySettingsFile();

    mutable std::mutex _mutex;
    int _requestError = ReviewError::NoError;
    int _launchError = ReviewError::NoError;
    std::chrono::milliseconds _latency{0};
    std::uint64_t _nextToken = 1;
    std::set<std::uint64_t> _issued;
    int _requests = 0;
    int _launches = 0;
    std::shared_ptr<int> _sheets = std::make_shared<int>(0);
    ServiceWorker _worker;  // last: joined before the state above goes
};

}  // namespace services
