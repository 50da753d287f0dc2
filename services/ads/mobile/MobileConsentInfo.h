#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace services {

// The user's consent as the mobile ads SDK keeps it. Values match the usual SDK numbering:
// Required is 2.
enum class ConsentStatus { Unknown = 0, NotRequired = 1, Required = 2, Obtained = 3 };
enum class PrivacyOptionsRequirement { Unknown = 0, NotRequired = 1, Required = 2 };

struct ConsentRequestParameters {
    bool tagForUnderAgeOfConsent = false;
};

// Why a consent step failed (code and message).
struct ConsentError {
    int code = 0;
    std::string message;
};

// Consent information of the mobile ads SDK. An update asks the (simulated) consent service
// whether consent is needed, from the settings ("consent": required, answer, updateFails); the
// form is then loaded and shown and answers as the settings say ("consent" or "decline" obtains
// an answer; "error" fails). Nothing is stored between runs. Callbacks come on the SDK's worker
// thread (see MobileAdsSdk). Any thread.
class MobileConsentInfo {
  public:
    using Completion = std::function<void(std::optional<ConsentError>)>;

    MobileConsentInfo() = default;
    ~MobileConsentInfo();
    MobileConsentInfo(const MobileConsentInfo&) = delete;
    MobileConsentInfo& operator=(const MobileConsentInfo&) = delete;

    // Asks for the current consent state; `done` gets an error or nothing.
    void RequestUpdate(const ConsentRequestParameters& parameters, Completion done);
    [[nodiscard]] ConsentStatus Status() const;
    // True when ads may be requested: consent not required, or an answer was given.
    [[nodiscard]] bool CanRequestAds() const;
    [[nodiscard]] bool IsConsentFormAvailable() const;
    [[nodiscard]] PrivacyOptionsRequirement PrivacyOptions() const;
    // Forgets the state (Unknown again).
    void Reset();

    // Loads the form after an update; `done` gets an error when no form is available or the
    // update has not run.
    void LoadForm(Completion done);
    [[nodiscard]] bool IsFormLoaded() const;
    // Shows the loaded form, which answers at once as the settings say; `done` gets the form's
    // error, if any. Showing without a loaded form fails.
    void ShowForm(Completion done);
    // Loads and shows the form when consent is required; else `done` gets nothing at once.
    void LoadAndShowFormIfRequired(Completion done);
    // Shows the privacy options form (answers like the consent form).
    void ShowPrivacyOptionsForm(Completion done);
    // How many times a form was shown (tests).
    [[nodiscard]] int FormsShown() const;

  private:
    void Finish(Completion done, std::optional<ConsentError> error);
    // Runs `step` after the consent service's delay unless this object has gone by then.
    void After(std::function<void()> step);

    // Pending steps check it: the SDK (and this with it) may be reset meanwhile (tests).
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    mutable std::mutex _mutex;
    ConsentStatus _status = ConsentStatus::Unknown;
    bool _updated = false;
    bool _formAvailable = false;
    bool _formLoaded = false;
    int _formsShown = 0;
};

}  // namespace services
