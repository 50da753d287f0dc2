/*
 * Runs the consent form as a chain of SDK requests, each started from the completion of the one
 * before: update, load, show, then load again. ToMain wraps every completion, so a step goes on
 * only on the main thread, without an error and while the component lives.
 */
#include "game/ads/GDPRManager.h"

#include <functional>
#include <utility>

#include "engine/core/Ref.h"
#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace {

services::MobileConsentInfo& Consent() {
    return services::MobileAdsSdk::Instance().Consent();
}

services::MobileConsentInfo::Completion ToMain(engine::Ref<GDPRManager> self,
                                               std::function<void(GDPRManager&)> then,
                                               const char* what) {
    // The text in what is held as a bare pointer until the answer comes, so callers must pass a
    // string literal or something that lives as long.
    return [self, then = std::move(then), what](std::optional<services::ConsentError> error) {
        engine::MainThreadQueue::Post([self, then, what, error] {
            if (error) {
                engine::Debug::LogError(std::string(what) + error->message);
                return;
            }
            if (GDPRManager* live = self.Get()) {
                then(*live);
            }
        });
    };
}

}  // namespace

void GDPRManager::Start() {
    services::ConsentRequestParameters parameters;
    parameters.tagForUnderAgeOfConsent = false;
    Consent().RequestUpdate(parameters, ToMain(*this, [](GDPRManager& live) {
        if (Consent().IsConsentFormAvailable()) {
            live.LoadForm();
        }
    }, "Consent information update failed: "));
}

void GDPRManager::LoadForm() {
    Consent().LoadForm(ToMain(*this, [](GDPRManager& live) {
        live._hasForm = true;
        live.ShowFormIfRequired();
    }, "Consent form failed to load: "));
}

void GDPRManager::ShowFormIfRequired() {
    // This ends the loop: after a dismissal the form is loaded again, but with a status such as
    // Obtained it is only held, and HasForm stays true.
    if (Consent().Status() != services::ConsentStatus::Required) {
        return;
    }
    _hasForm = false;
    Consent().ShowForm(ToMain(*this, [](GDPRManager& live) {
        // Dismissed: a fresh form is ready for the next time it is needed.
        live.LoadForm();
    }, "Consent form failed: "));
}
