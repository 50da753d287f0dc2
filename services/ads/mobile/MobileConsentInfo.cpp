/*
 * Simulates the consent flow: an update decides whether consent is needed and a form exists, a
 * form is loaded, and showing it obtains the answer. Each of these steps waits in After, changes
 * the state under the mutex and reports through Finish, which raises the callback on the SDK. The
 * order matters: LoadForm fails before a successful update, and ShowForm fails unless a form is
 * marked as loaded.
 */
#include "services/ads/mobile/MobileConsentInfo.h"

#include "engine/platform/Application.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

namespace {

// Seconds the consent service takes to answer an update, a form load or a form.
constexpr double ConsentSeconds = 0.2;

}  // namespace

MobileConsentInfo::~MobileConsentInfo() {
    *_alive = false;
}

void MobileConsentInfo::After(std::function<void()> step) {
    // The lambda owns a share of the flag, so the flag can still be read once this object has
    // gone; the step, which uses the object, is then skipped.
    AdSimulation::Instance().Schedule(ConsentSeconds, [alive = _alive, step = std::move(step)] {
        if (*alive) {
            step();
        }
    });
}

void MobileConsentInfo::Finish(Completion done, std::optional<ConsentError> error) {
    // An empty callback is allowed: the step still takes effect and its result goes unreported.
    if (!done) {
        return;
    }
    MobileAdsSdk::Instance().Raise([done = std::move(done), error] { done(error); });
}

void MobileConsentInfo::RequestUpdate(const ConsentRequestParameters& parameters, Completion done) {
    (void)parameters;
    After([this, done = std::move(done)]() mutable {
        // Settings are read when the delay is over, so a change made while the update is pending
        // still counts.
        const AdSimSettings settings = AdSimulation::Instance().Settings();
        const bool offline = engine::Application::InternetReachability() ==
                             engine::NetworkReachability::NotReachable;
        // A failed update leaves the earlier state as it was: a status of Obtained stays Obtained
        // and ads may still be requested.
        if (settings.consentUpdateFails || offline) {
            Finish(std::move(done), ConsentError{2,
                                                 "Consent information update failed: the "
                                                 "consent service could not be reached"});
            return;
        }
        {
            std::lock_guard lock(_mutex);
            _updated = true;
            _formAvailable = settings.consentRequired;
            if (!settings.consentRequired) {
                _status = ConsentStatus::NotRequired;
            } else if (_status != ConsentStatus::Obtained) {
                _status = ConsentStatus::Required;
            }
        }
        Finish(std::move(done), std::nullopt);
    });
}

ConsentStatus MobileConsentInfo::Status() const {
    std::lock_guard lock(_mutex);
    return _status;
}

bool MobileConsentInfo::CanRequestAds() const {
    std::lock_guard lock(_mutex);
    return _status == ConsentStatus::NotRequired || _status == ConsentStatus::Obtained;
}

bool MobileConsentInfo::IsConsentFormAvailable() const {
    std::lock_guard lock(_mutex);
    return _formAvailable;
}

PrivacyOptionsRequirement MobileConsentInfo::PrivacyOptions() const {
    std::lock_guard lock(_mutex);
    if (!_updated) {
        return PrivacyOptionsRequirement::Unknown;
    }
    // This follows the form, not the status: after the player has answered, the status is Obtained
    // but the result is still Required, so the choice can be reopened.
    return _formAvailable ? PrivacyOptionsRequirement::Required
                          : PrivacyOptionsRequirement::NotRequired;
}

// The count of shown forms is kept.
void MobileConsentInfo::Reset() {
    std::lock_guard lock(_mutex);
    _status = ConsentStatus::Unknown;
    _updated = false;
    _formAvailable = false;
    _formLoaded = false;
}

void MobileConsentInfo::LoadForm(Completion done) {
    After([this, done = std::move(done)]() mutable {
        std::optional<ConsentError> error;
        {
            std::lock_guard lock(_mutex);
            if (!_updated) {
                error = ConsentError{1, "Request the consent information before loading a form"};
            } else if (!_formAvailable) {
                error = ConsentError{1, "No consent form is available"};
            } else {
                _formLoaded = true;
            }
        }
        Finish(std::move(done), error);
    });
}

bool MobileConsentInfo::IsFormLoaded() const {
    std::lock_guard lock(_mutex);
    return _formLoaded;
}

void MobileConsentInfo::ShowForm(Completion done) {
    {
        std::lock_guard lock(_mutex);
        if (!_formLoaded) {
            Finish(std::move(done), ConsentError{4, "No consent form is loaded; load one first"});
            return;
        }
        _formLoaded = false;  // a form shows once
        // Counted before the answer is known, so a form that ends in an error counts too, and it
        // has to be loaded again before another try.
        ++_formsShown;
    }
    After([this, done = std::move(done)]() mutable {
        const ConsentAnswer answer = AdSimulation::Instance().Settings().consentAnswer;
        if (answer == ConsentAnswer::Error) {
            Finish(std::move(done), ConsentError{3, "The consent form could not be shown"});
            return;
        }
        {
            std::lock_guard lock(_mutex);
            // Declining is an answer too: the SDK then serves ads that are not personalised.
            _status = ConsentStatus::Obtained;
        }
        Finish(std::move(done), std::nullopt);
    });
}

void MobileConsentInfo::LoadAndShowFormIfRequired(Completion done) {
    // Unknown also ends here without an error, so RequestUpdate has to finish first for a form to
    // appear.
    if (Status() != ConsentStatus::Required) {
        Finish(std::move(done), std::nullopt);
        return;
    }
    LoadForm([this, done = std::move(done)](std::optional<ConsentError> error) mutable {
        if (error) {
            // LoadForm was given this wrapper, which is not empty, so the check in Finish does not
            // cover the caller's own callback.
            if (done) {
                done(error);
            }
            return;
        }
        // This runs on the SDK's thread; the form is shown from there as the SDK would.
        ShowForm(std::move(done));
    });
}

void MobileConsentInfo::ShowPrivacyOptionsForm(Completion done) {
    if (PrivacyOptions() != PrivacyOptionsRequirement::Required) {
        Finish(std::move(done), ConsentError{5, "The privacy options form is not required"});
        return;
    }
    {
        // Marking the form as loaded lets ShowForm accept it without going through LoadForm and
        // its delay.
        std::lock_guard lock(_mutex);
        _formLoaded = true;
    }
    ShowForm(std::move(done));
}

int MobileConsentInfo::FormsShown() const {
    std::lock_guard lock(_mutex);
    return _formsShown;
}

}  // namespace services
