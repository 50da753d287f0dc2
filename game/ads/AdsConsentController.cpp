/*
 * Asks the SDK for the user's consent, shows its form when needed and keeps the privacy button in
 * step with the SDK. Each request passes its completion through ToMain(), which turns the SDK's
 * answer into a main-thread call with an optional error message. The consent state itself stays in
 * the SDK and is read afresh whenever it is needed.
 */
#include "game/ads/AdsConsentController.h"

#include <utility>

#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/ui/Button.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace {

services::MobileConsentInfo& Consent() {
    return services::MobileAdsSdk::Instance().Consent();
}

// Hands an SDK answer to the main thread, where the controller (if still there) gets it.
services::MobileConsentInfo::Completion ToMain(engine::Ref<AdsConsentController> self,
                                               std::function<void(AdsConsentController&,
                                                                  std::optional<std::string>)>
                                                   then) {
    return [self, then = std::move(then)](std::optional<services::ConsentError> error) {
        std::optional<std::string> message;
        if (error) {
            message = error->message;
        }
        // The controller is looked up when the posted work runs. If it is gone by then, the answer
        // is dropped and the caller's completion does not run.
        engine::MainThreadQueue::Post([self, then, message] {
            if (AdsConsentController* live = self.Get()) {
                then(*live, message);
            }
        });
    };
}

}  // namespace

void AdsConsentController::Start() {
    if (engine::Button* button = _privacyButton.Get()) {
        engine::Ref<AdsConsentController> self(*this);
        button->onClick.AddListener([self] {
            if (AdsConsentController* live = self.Get()) {
                live->ShowPrivacyOptionsForm([](std::optional<std::string> error) {
                    if (error) {
                        engine::Debug::LogError("Privacy options form failed: " + *error);
                    }
                });
            }
        });
    }
    UpdatePrivacyButton();
}

bool AdsConsentController::CanRequestAds() const {
    return Consent().CanRequestAds();
}

// Works in up to two steps, update and then form, and ends after the first that fails. onComplete
// must hold a function, because it is called unchecked here, unlike in ShowPrivacyOptionsForm().
void AdsConsentController::GatherConsent(Completion onComplete) {
    engine::Debug::Log("Gathering consent.");
    services::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    Consent().RequestUpdate(
        parameters,
        ToMain(*this, [onComplete](AdsConsentController& live, std::optional<std::string> error) {
            live.UpdatePrivacyButton();
            // An error ends the process, and so does consent that already allows ads, in which
            // case error is empty and the caller sees success. Only the remaining case goes on to
            // the form.
            if (error || live.CanRequestAds()) {
                onComplete(error);
                return;
            }
            Consent().LoadAndShowFormIfRequired(ToMain(
                live, [onComplete](AdsConsentController& form, std::optional<std::string> formError) {
                    form.UpdatePrivacyButton();
                    onComplete(formError);
                }));
        }));
}

void AdsConsentController::ShowPrivacyOptionsForm(Completion onComplete) {
    engine::Debug::Log("Showing privacy options form.");
    Consent().ShowPrivacyOptionsForm(
        ToMain(*this, [onComplete](AdsConsentController& live, std::optional<std::string> error) {
            live.UpdatePrivacyButton();
            if (onComplete) {
                onComplete(error);
            }
        }));
}

// Run at start and after each answer, since an update or a form can change whether the options are
// required.
void AdsConsentController::UpdatePrivacyButton() {
    if (engine::Button* button = _privacyButton.Get()) {
        button->SetInteractable(Consent().PrivacyOptions() ==
                                services::PrivacyOptionsRequirement::Required);
    }
}
