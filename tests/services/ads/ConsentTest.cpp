/*
 * Drives the simulated consent flow of the mobile ads SDK: an update, a form if one is required,
 * and then the question whether ads may be requested. AdSimulation decides how the update and the
 * form turn out. The steps answer through callbacks, which Await turns into return values by
 * stepping frames until the answer has reached the main thread.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/time/MainThreadQueue.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "tests/services/ads/AdTestFixture.h"

using services::AdSimulation;
using services::ConsentAnswer;
using services::ConsentError;
using services::ConsentStatus;
using services::MobileAdsSdk;
using services::PrivacyOptionsRequirement;

namespace {

class ConsentTest : public kivo::test::AdTest {
  protected:
    // Runs one consent step and waits for its answer on the main thread.
    template <class Step>
    std::optional<ConsentError> Await(Step step) {
        std::optional<ConsentError> result;
        bool done = false;
        // An empty result means that the step succeeded. The error is copied into the posted call,
        // which runs after the callback has returned; result and done are written on the main
        // thread, so the wait below can read them without a lock.
        step([&](std::optional<ConsentError> error) {
            engine::MainThreadQueue::Post([&, error] {
                result = error;
                done = true;
            });
        });
        EXPECT_TRUE(StepUntil([&] { return done; }));
        return result;
    }

    // Asks for the instance on each call, because ResetInstance replaces it and a kept reference
    // would point to the old one.
    static services::MobileConsentInfo& Consent() { return MobileAdsSdk::Instance().Consent(); }
};

// The start-up's sequence: update, then the form if one is required.
TEST_F(ConsentTest, GatheringFollowsTheSettings) {
    struct Case {
        const char* name;
        bool required;
        ConsentAnswer answer;
        ConsentStatus statusAfterUpdate;
        bool formError;
        bool canRequestAds;
        int formsShown;
    };
    // Declining still allows ad requests; only the form that fails blocks them. That form counts
    // as shown all the same, so its last number is 1.
    const std::vector<Case> cases{
        {"not required", false, ConsentAnswer::Consent, ConsentStatus::NotRequired, false, true, 0},
        {"consented", true, ConsentAnswer::Consent, ConsentStatus::Required, false, true, 1},
        {"declined", true, ConsentAnswer::Decline, ConsentStatus::Required, false, true, 1},
        {"form fails", true, ConsentAnswer::Error, ConsentStatus::Required, true, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new SDK puts the status back to Unknown and the form count back to 0, so each case
        // counts from the start.
        MobileAdsSdk::ResetInstance();
        AdSimulation::Instance().SetConsent(c.required, c.answer);
        EXPECT_EQ(Consent().Status(), ConsentStatus::Unknown);
        EXPECT_FALSE(Consent().CanRequestAds());
        const auto update = Await([](auto done) { Consent().RequestUpdate({}, done); });
        // No error even in the "form fails" case: that failure belongs to the form and must not
        // show up in the update.
        EXPECT_FALSE(update);
        EXPECT_EQ(Consent().Status(), c.statusAfterUpdate);
        EXPECT_EQ(Consent().IsConsentFormAvailable(), c.required);
        EXPECT_EQ(Consent().PrivacyOptions(), c.required ? PrivacyOptionsRequirement::Required
                                                         : PrivacyOptionsRequirement::NotRequired);
        // When no form is required this step still answers, without an error and without showing
        // one.
        const auto form = Await([](auto done) { Consent().LoadAndShowFormIfRequired(done); });
        EXPECT_EQ(form.has_value(), c.formError);
        EXPECT_EQ(Consent().CanRequestAds(), c.canRequestAds);
        EXPECT_EQ(Consent().FormsShown(), c.formsShown);
    }
}

TEST_F(ConsentTest, AFailedUpdateReportsAnErrorAndLeavesTheStatusUnknown) {
    AdSimulation::Instance().SetConsent(true);
    AdSimulation::Instance().SetConsentUpdateFails(true);
    const auto update = Await([](auto done) { Consent().RequestUpdate({}, done); });
    // Fatal, because the next line reads the error through the optional.
    ASSERT_TRUE(update);
    EXPECT_FALSE(update->message.empty());
    EXPECT_EQ(Consent().Status(), ConsentStatus::Unknown);
    // Without a successful update there is no form to load, so this step must report an error too.
    const auto load = Await([](auto done) { Consent().LoadForm(done); });
    EXPECT_TRUE(load);
}

// Tests reset the SDK between cases; an update still on its way must then answer nobody.
TEST_F(ConsentTest, AnUpdatePendingWhenTheSdkIsResetAnswersNothing) {
    bool answered = false;
    Consent().RequestUpdate({}, [&](std::optional<ConsentError>) { answered = true; });
    MobileAdsSdk::ResetInstance();
    // Gives the dropped update ample clock time to answer, if it still could.
    StepSeconds(1.0);
    MobileAdsSdk::Instance().WaitIdle();
    EXPECT_FALSE(answered);
    EXPECT_EQ(Consent().Status(), ConsentStatus::Unknown);
}

}  // namespace
