/*
 * Drives the review service through its two steps, request and launch, and checks the error codes
 * and the sheet that come out. A test requests a flow, settles the task and hands the returned
 * info to a launch. The service is a singleton with a thread of its own, so the fixture resets it
 * around each test and lets it go idle before the engine is torn down.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/GameObject.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/FileSystem.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiSystem.h"
#include "services/review/ReviewService.h"
#include "services/review/ReviewSheet.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

namespace ReviewError = services::ReviewError;
using services::ReviewService;
using services::ReviewSheet;

namespace {

class ReviewServiceTest : public kivo::test::EngineTest {
  protected:
    // The base class, ui and driver are already built when this body runs. The reset gives each
    // test a fresh service, which the checks for exactly one shown sheet rely on.
    ReviewServiceTest() {
        engine::Screen::SetSize(1080, 1920);
        ReviewService::ResetInstance();
    }
    void TearDown() override {
        // Waiting comes first so that the service's thread has no work in flight while the engine
        // goes away.
        ReviewService::Instance().WaitIdle();
        EngineTest::TearDown();
        ReviewService::ResetInstance();
        engine::Debug::CloseLogFile();
    }
    // The service's thread has answered and the main thread has heard it.
    template <class Task>
    void Settle(const Task& task) {
        ReviewService::Instance().WaitIdle();
        // Steps no frame if the task is already done and five at the most, so a stuck task fails
        // the assertion below instead of hanging the run.
        for (int i = 0; i < 5 && !task.IsDone(); ++i) {
            StepFrames(1);
        }
        ASSERT_TRUE(task.IsDone());
    }

    engine::UiSystem ui{Engine()};
    kivo::test::UiDriver driver{Engine()};
};

TEST_F(ReviewServiceTest, ASuccessfulLaunchShowsTheSheetWhichCloses) {
    auto request = ReviewService::Instance().RequestReviewFlow();
    Settle(request);
    ASSERT_EQ(request.Value()->error, ReviewError::NoError);

    auto launch = ReviewService::Instance().LaunchReviewFlow(request.Value()->info);
    Settle(launch);
    EXPECT_EQ(*launch.Value(), ReviewError::NoError);
    ASSERT_NE(ReviewSheet::Find(), nullptr);
    EXPECT_EQ(ReviewService::Instance().SheetsShown(), 1);

    driver.Tap("ReviewSheet/_panelSheet/_btnCloseReview");
    StepFrames(1);
    EXPECT_EQ(ReviewSheet::Find(), nullptr);
}

TEST_F(ReviewServiceTest, ATokenServesOneLaunch) {
    auto request = ReviewService::Instance().RequestReviewFlow();
    Settle(request);
    auto first = ReviewService::Instance().LaunchReviewFlow(request.Value()->info);
    // Both launches start from the same info before either has settled, so the refusal has to come
    // from the service and not from the order in which the test waits.
    auto second = ReviewService::Instance().LaunchReviewFlow(request.Value()->info);
    Settle(first);
    Settle(second);
    EXPECT_EQ(*first.Value(), ReviewError::NoError);
    EXPECT_EQ(*second.Value(), ReviewError::InvalidRequest);
    EXPECT_EQ(ReviewService::Instance().SheetsShown(), 1);
}

TEST_F(ReviewServiceTest, OutcomesComeFromTheSettersOrTheDataFolderFile) {
    ReviewService::Instance().SetRequestError(ReviewError::ApiNotAvailable);
    auto failed = ReviewService::Instance().RequestReviewFlow();
    Settle(failed);
    EXPECT_EQ(failed.Value()->error, ReviewError::ApiNotAvailable);

    // The file is written while the same instance still has ApiNotAvailable from its setter. The
    // next request succeeds, so the file's 0 wins over the setter.
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(
        DataDir() / ReviewService::SettingsFile, R"({"request_error": 0, "launch_error": -100})"));
    auto request = ReviewService::Instance().RequestReviewFlow();
    Settle(request);
    ASSERT_EQ(request.Value()->error, ReviewError::NoError);
    auto launch = ReviewService::Instance().LaunchReviewFlow(request.Value()->info);
    Settle(launch);
    EXPECT_EQ(*launch.Value(), ReviewError::InternalError);
    EXPECT_EQ(ReviewSheet::Find(), nullptr);

    // A broken file is reported and changes nothing.
    ASSERT_TRUE(engine::FileSystem::ReplaceAtomically(DataDir() / ReviewService::SettingsFile,
                                                      "{\"request_error\": "));
    // The capture must exist before the request that meets the cut-off JSON. NoError then shows
    // that the last good file's 0 still holds.
    engine::LogCapture log;
    auto again = ReviewService::Instance().RequestReviewFlow();
    Settle(again);
    EXPECT_EQ(again.Value()->error, ReviewError::NoError);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Warning, ReviewService::SettingsFile));
}

}  // namespace
