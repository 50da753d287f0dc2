/*
 * Plays the star-rating popup the way a player would, by tapping at object paths, then reads what
 * came of it. The fixture builds a canvas, makes it the parent of created panels and registers the
 * rating layout; Open shows the panel, stars are tapped, and stepping frames lets animations and
 * review answers run. Results show up in the review service's counters, the URLs the application
 * remembers and the count of close callbacks. The service, preferences, remembered URLs and panel
 * parent are process-wide, so they are reset on both sides of a test. Errors for the service must
 * be set before the popup is built, because building it already sends a review request.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "content/layouts/RatingLayout.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Screen.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiSystem.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/UserData.h"
#include "game/engagement/ButtonScale.h"
#include "game/engagement/KVRate.h"
#include "game/engagement/PanelRatings.h"
#include "game/engagement/RateManager.h"
#include "game/engagement/ReviewClient.h"
#include "game/engagement/StoreLinks.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/HomePanel.h"
#include "services/review/ReviewService.h"
#include "services/review/ReviewSheet.h"
#include "tests/support/TestEngine.h"
#include "tests/support/UiDriver.h"

using engine::GameObject;
using Kivo::Runtime::KivoPanel;
using KV::Rate::RateManager;
using services::ReviewService;
using services::ReviewSheet;
namespace ReviewError = services::ReviewError;

namespace {

// Prefix of the paths below. It is a plain char pointer, so it has to become a std::string before
// a literal can be appended to it.
constexpr const char* Popup = "Canvas/PanelRatings/content/RatePopup/";
// The two fallbacks are not interchangeable: the popup's fifth star opens the web page, while
// RateForUs opens the market link.
const std::string StorePage = "https://play.google.com/store/apps/details?id=com.kivo.beats";
const std::string StoreApp = "market://details?id=com.kivo.beats";

class RatingFlowTest : public kivo::test::EngineTest {
  protected:
    // The canvas has to exist before a panel is asked for, because panels are created under
    // KivoPanel::parent and the paths used here start at "Canvas".
    RatingFlowTest() {
        engine::Screen::SetSize(1080, 1920);
        engine::PlayerPrefs::Discard();
        engine::Application::ClearRemembered();
        ReviewService::ResetInstance();
        auto& canvas = GameObject::Create<engine::RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        KivoPanel::parent = &canvas.GetTransform();
        content::layouts::RegisterRatingLayout();
    }
    // Waiting comes first, so that review work still under way is settled before the engine and
    // then the service instance go. The parent points into this test's canvas and must not reach
    // the next test.
    void TearDown() override {
        ReviewService::Instance().WaitIdle();
        EngineTest::TearDown();
        KivoPanel::parent = nullptr;
        ReviewService::ResetInstance();
        engine::Application::ClearRemembered();
        engine::PlayerPrefs::Discard();
        engine::Debug::CloseLogFile();
    }

    // The panel shown and its popup slid in; its start-up review request answered.
    PanelRatings& Open() {
        // The callback counts closes in the fixture, and 0.3 s outlasts the 0.2 s slide, so the
        // backdrop already reacts when this returns.
        PanelRatings& panel = KivoPanel::GetPanel<PanelRatings>();
        panel.Show([this] { ++closed; });
        StepSeconds(0.3);
        return panel;
    }
    // A path that is not found reads as inactive, so a false result alone does not prove that the
    // object exists. Tests pair it with a true result for the same path.
    static bool Active(const std::string& path) {
        GameObject* object = GameObject::FindByPath(Popup + path, true);
        return object != nullptr && object->ActiveInHierarchy();
    }
    // Star i carries its own lit picture: for i = 2 the path ends in starButtons[2]/starsOn[2].
    // The result is in row order, so a rating of three reads true, true, true, false, false.
    static std::vector<bool> LitStars() {
        std::vector<bool> lit;
        for (int i = 0; i < 5; ++i) {
            lit.push_back(Active("container/starRow/starButtons[" + std::to_string(i) +
                                 "]/starsOn[" + std::to_string(i) + "]"));
        }
        return lit;
    }
    void TapStar(int i) {
        driver.Tap(std::string(Popup) + "container/starRow/starButtons[" + std::to_string(i) + "]");
    }
    // Needs a built popup, since the lookup is dereferenced unchecked. One axis is enough to
    // follow the growth from 0 to 1.
    static float FeedbackScale() {
        return GameObject::FindByPath(std::string(Popup) + "container/feedbackObj", true)
            ->GetTransform()
            .LocalScale()
            .x;
    }

    // Both members take the engine made by the base class, and they are built before the
    // constructor body creates the canvas.
    engine::UiSystem ui{Engine()};
    kivo::test::UiDriver driver{Engine()};
    // Close callbacks run so far. Nothing resets it, so a test that loops compares it with a value
    // saved beforehand.
    int closed = 0;
};

// The early tap must be dropped, not kept for later: half a second on, the slide is long over and
// the popup still shows with no close counted. The same tap then works.
TEST_F(RatingFlowTest, TheBackdropClosesThePopupOnlyOnceItHasSlidIn) {
    PanelRatings& panel = KivoPanel::GetPanel<PanelRatings>();
    panel.Show([this] { ++closed; });
    driver.Tap(std::string(Popup) + "btnBackdrop");  // two frames into the 0.2 s slide
    StepSeconds(0.5);
    EXPECT_TRUE(panel.IsShowing());
    EXPECT_EQ(closed, 0);

    driver.Tap(std::string(Popup) + "btnBackdrop");
    StepSeconds(0.2);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_EQ(closed, 1);
    StepSeconds(0.2);
    // Hidden, it neither shows nor takes touches.
    EXPECT_EQ(panel.canvasGroup->Alpha(), 0.0f);
    EXPECT_FALSE(panel.rateManager->canvasGroup->BlocksRaycasts());
}

TEST_F(RatingFlowTest, LowRatingsOpenTheFeedbackViewOnceTheFifthStarLaunchesTheReview) {
    PanelRatings& panel = Open();
    EXPECT_TRUE(Active("container/objSubmitGray"));
    // Indices start at 0, so this is a rating of three and lights stars 0 to 2.
    TapStar(2);
    EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, true, false, false}));
    EXPECT_TRUE(panel.rateManager->ShowsFeedback());
    EXPECT_FALSE(Active("container/titleObject"));
    EXPECT_TRUE(Active("container/objSubmitGreen"));
    EXPECT_FALSE(Active("container/objSubmitGray"));
    // Time for the feedback view to grow to full size and for the star row to travel up to
    // topPoint.
    StepSeconds(0.25);
    EXPECT_FLOAT_EQ(FeedbackScale(), 1.0f);
    const auto& rate = *panel.rateManager;
    EXPECT_NEAR(rate.starRow->Position().y, rate.topPoint->Position().y, 0.5f);

    // Lowering the rating keeps the feedback view open. The scale is read with no further
    // stepping, so an animation started over would be caught below 1.
    TapStar(1);
    EXPECT_EQ(LitStars(), (std::vector<bool>{true, true, false, false, false}));
    EXPECT_FLOAT_EQ(FeedbackScale(), 1.0f);  // not animated again from 0

    // The fifth star closes the popup with no submit tap. The store stays unopened because the
    // review itself succeeded.
    TapStar(4);
    EXPECT_EQ(LitStars(), (std::vector<bool>(5, true)));
    StepSeconds(0.5);
    EXPECT_FALSE(panel.IsShowing());
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(ReviewService::Instance().LaunchCount(), 1);
    EXPECT_NE(ReviewSheet::Find(), nullptr);
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

TEST_F(RatingFlowTest, TheFifthStarFallsBackToTheStorePageWhenTheReviewFails) {
    // launches counts attempts, not successes: a failed request never gets as far as launching
    // (0), while a failed launch still counts as 1.
    struct Case {
        const char* what;
        int requestError;
        int launchError;
        int launches;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"review works", ReviewError::NoError, ReviewError::NoError, 1, {}},
        {"request fails", ReviewError::ApiNotAvailable, ReviewError::NoError, 0, {StorePage}},
        {"launch fails", ReviewError::NoError, ReviewError::InternalError, 1, {StorePage}},
    };
    for (const Case& c : cases) {
        // A new service per case starts the counters from zero, and its errors are set before Open
        // builds the popup that sends the request.
        ReviewService::ResetInstance();
        engine::Application::ClearRemembered();
        ReviewService::Instance().SetRequestError(c.requestError);
        ReviewService::Instance().SetLaunchError(c.launchError);
        // A fresh popup makes its start-up request under this case's outcome.
        if (auto* old = GameObject::FindByPath("Canvas/PanelRatings", true)) {
            // Destroy takes effect with the next frame. Without that step Open could find the old
            // panel again, and no new start-up request would be made.
            engine::Object::Destroy(*old);
            StepFrames(1);
        }
        Open();
        TapStar(4);
        StepSeconds(0.5);
        EXPECT_EQ(ReviewService::Instance().LaunchCount(), c.launches) << c.what;
        EXPECT_EQ(engine::Application::OpenedURLs(), c.opened) << c.what;
        // The sheet and the store page exclude each other: one sheet when no URL was opened, none
        // otherwise.
        EXPECT_EQ(ReviewService::Instance().SheetsShown(), c.opened.empty() ? 1 : 0) << c.what;
        // An open sheet would remain in the scene for the next case.
        if (ReviewSheet* sheet = ReviewSheet::Find()) {
            sheet->Close();
            StepFrames(1);
        }
    }
}

// A token serves one launch. The start-up request supplies the first, the launch uses it up, and
// the second rating has to ask again: two requests, two launches and two sheets, with no fallback
// to the store.
TEST_F(RatingFlowTest, ASecondLaunchAsksForANewToken) {
    PanelRatings& panel = Open();
    EXPECT_EQ(ReviewService::Instance().RequestCount(), 1);
    EXPECT_TRUE(panel.rateManager->HasReviewToken());
    TapStar(4);
    StepSeconds(0.5);
    EXPECT_FALSE(panel.rateManager->HasReviewToken());
    // The player closes the review sheet and, later, rates again.
    driver.Tap("ReviewSheet/_panelSheet/_btnCloseReview");
    EXPECT_EQ(ReviewSheet::Find(), nullptr);

    Open();
    TapStar(4);
    StepSeconds(0.5);
    EXPECT_EQ(ReviewService::Instance().RequestCount(), 2);
    EXPECT_EQ(ReviewService::Instance().LaunchCount(), 2);
    EXPECT_EQ(ReviewService::Instance().SheetsShown(), 2);
    EXPECT_TRUE(engine::Application::OpenedURLs().empty());
}

// The first Hide runs the close callback once. The second finds the panel already hidden and must
// leave the count at 1.
TEST_F(RatingFlowTest, HidingAPanelThatIsNotShowingRunsNoCloseAction) {
    PanelRatings& panel = Open();
    panel.Hide(false);
    StepSeconds(0.3);
    EXPECT_EQ(closed, 1);
    panel.Hide(false);
    EXPECT_EQ(closed, 1);
}

// This row belongs to the panel itself, not to the popup, so its images and rate button are built
// by hand and put into the panel's fields.
TEST_F(RatingFlowTest, ThePanelsOwnStarRowLightsOneStarAtATime) {
    PanelRatings& panel = Open();
    engine::Sprite gold;
    gold.border = {1, 1, 1, 1};  // tells the two sprites apart
    panel.goldStar = gold;
    GameObject& row = GameObject::Create<engine::RectTransform>("Row");
    for (int i = 0; i < 5; ++i) {
        panel.imgArray.emplace_back(
            row.CreateChild<engine::RectTransform>("img").AddComponent<engine::UiImage>());
    }
    auto& rate = row.CreateChild<engine::RectTransform>("rate").AddComponent<engine::Button>();
    rate.SetInteractable(false);
    panel.btnRate = rate;
    // Counts gold images by the border set above, since that is the mark that sets the gold sprite
    // apart.
    const auto golds = [&] {
        int count = 0;
        for (const auto& image : panel.imgArray) {
            count += image->GetSprite().border.x == 1.0f ? 1 : 0;
        }
        return count;
    };

    // The argument is an index, so 2 means three stars: one after the first frame, a second about
    // 0.1 s later, the third by the end. The rate button starts disabled and must be usable by
    // then.
    panel.OnChooseStar(2);
    StepFrames(1);
    EXPECT_EQ(golds(), 1);
    StepSeconds(0.1);
    EXPECT_EQ(golds(), 2);
    StepSeconds(0.4);
    EXPECT_EQ(golds(), 3);
    EXPECT_TRUE(rate.Interactable());
}

// Four stars is the threshold: three send no request at all. Above it, a failed request and a
// failed launch both end at the market link.
TEST_F(RatingFlowTest, RateForUsAsksForTheReviewFromFourStarsAndThenHides) {
    struct Case {
        int stars;
        int requestError;
        int launchError;
        int requests;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {3, ReviewError::NoError, ReviewError::NoError, 0, {}},
        {4, ReviewError::NoError, ReviewError::NoError, 1, {}},
        {4, ReviewError::ApiNotAvailable, ReviewError::NoError, 1, {StoreApp}},
        {4, ReviewError::NoError, ReviewError::InternalError, 1, {StoreApp}},
    };
    for (const Case& c : cases) {
        PanelRatings& panel = Open();
        // The popup's own start-up request has to finish before the service is replaced, so that
        // the count holds just what RateForUs asks for.
        ReviewService::Instance().WaitIdle();
        StepFrames(1);
        ReviewService::ResetInstance();
        engine::Application::ClearRemembered();
        ReviewService::Instance().SetRequestError(c.requestError);
        ReviewService::Instance().SetLaunchError(c.launchError);
        const int before = closed;
        panel.RateForUs(c.stars);
        // The wait grows with the rating: four stars still show at 4 * 0.1 + 0.5 = 0.9 s and are
        // closed by 1.1 s; three stars at 0.8 s and 1.0 s.
        StepSeconds(c.stars * 0.1 + 0.5);
        EXPECT_TRUE(panel.IsShowing()) << c.stars;
        StepSeconds(0.2);
        EXPECT_EQ(closed, before + 1) << c.stars;
        EXPECT_EQ(ReviewService::Instance().RequestCount(), c.requests) << c.stars;
        EXPECT_EQ(engine::Application::OpenedURLs(), c.opened) << c.stars;
        // Lets the hide finish before the next case opens the panel again.
        StepSeconds(0.2);
    }
}

// The home screen decides when (its own tests cover the rules); the step it is given shows this
// panel with its popup.
TEST_F(RatingFlowTest, TheHomeScreenStepShowsThePanel) {
    // The hook is static. Clearing it first proves that the install call sets it, and clearing it
    // at the end keeps it from other tests.
    HomePanel::OpenRatingPrompt = nullptr;
    PanelRatings::InstallHomeScreenStep();
    ASSERT_TRUE(HomePanel::OpenRatingPrompt);
    HomePanel::OpenRatingPrompt();
    StepSeconds(0.3);
    EXPECT_TRUE(KivoPanel::GetPanel<PanelRatings>().IsShowing());
    HomePanel::OpenRatingPrompt = nullptr;
}

TEST_F(RatingFlowTest, PopupButtonsGrowWhilePressedOnRealTime) {
    Open();
    GameObject* close = GameObject::FindByPath(std::string(Popup) + "container/_btnClose");
    ASSERT_NE(close, nullptr);
    const auto scale = [&] { return close->GetTransform().LocalScale().x; };
    const engine::Vector2 at = kivo::test::UiDriver::CenterOf(*close);
    // Must be set back to 1 at the end, as the time scale is shared by whatever runs afterwards.
    engine::Time::SetTimeScale(0.0f);  // a press goes on while game time stands still
    driver.Down(at);
    StepSeconds(0.12);
    EXPECT_FLOAT_EQ(scale(), 1.1f);
    driver.Move(at + engine::Vector2{400.0f, 400.0f});  // off the button: back down
    StepSeconds(0.12);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    driver.Move(at);
    StepSeconds(0.12);
    EXPECT_FLOAT_EQ(scale(), 1.1f);
    driver.Up(at);
    StepSeconds(0.12);
    EXPECT_FLOAT_EQ(scale(), 1.0f);
    engine::Time::SetTimeScale(1.0f);
}

// The popup is created under canvasTrans, not under the host, and its RateManager becomes the
// shared Ins.
TEST_F(RatingFlowTest, KVRateMakesAPopupFromItsTemplateAndShowsIt) {
    GameObject& host = GameObject::Create<engine::RectTransform>("Host");
    auto& rate = host.AddComponent<KVRate>();
    rate.rateTemplate = "Rate/RatePopup";
    rate.canvasTrans = GameObject::FindByPath("Canvas")->GetTransform();
    rate.CallRatePopup();
    StepSeconds(0.3);
    GameObject* popup = GameObject::FindByPath("Canvas/RatePopup");
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(RateManager::Ins.Get(), popup->GetComponent<RateManager>());
    EXPECT_EQ(RateManager::Ins->canvasGroup->Alpha(), 1.0f);

    // A template that builds an object without a RateManager must end in a logged error. The
    // capture starts after the good call, so the message can come just from this one.
    engine::Resources::Register("Rate/Empty", [](engine::Transform* parent) -> GameObject& {
        return GameObject::Create<engine::RectTransform>("Empty", parent);
    });
    rate.rateTemplate = "Rate/Empty";
    engine::LogCapture log;
    rate.CallRatePopup();
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "has no RateManager"));
}

}  // namespace
