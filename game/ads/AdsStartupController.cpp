/*
 * Stops game time, gathers ad consent and then starts the ad SDKs. Start sets a real-time hold as
 * a fallback, calls StartAdSdks at once when ads may already be requested, and then runs a consent
 * round that calls it again when it ends. Both calls meet in StartAdSdks, where _isDidResumeGame
 * guards the time scale for this component and the static _isInitialized guards the SDK start
 * across components. The mobile SDK's answer comes back through the main-thread queue and ends in
 * InitMobileFormats.
 */
#include "game/ads/AdsStartupController.h"

#include <utility>

#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/time/Time.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace {

const char* ConsentStatusName(services::ConsentStatus status) {
    switch (status) {
        case services::ConsentStatus::Unknown: return "Unknown";
        case services::ConsentStatus::NotRequired: return "NotRequired";
        case services::ConsentStatus::Required: return "Required";
        case services::ConsentStatus::Obtained: return "Obtained";
    }
    return "Unknown";
}

// The app-open manager's Init loads its first ad and then asks AdsManager for the other
// mobile-ads formats; a manager without Init (or none) leaves that to us.
template <class Manager>
void InitMobileFormats(Manager* appOpen) {
    // Checked at compile time, which is why this is a template: for a Manager without Init the
    // call is dropped instead of failing to compile. A null manager falls through to InitAdmob.
    if constexpr (requires { appOpen->Init(); }) {
        if (appOpen) {
            appOpen->Init();
            return;
        }
    }
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->InitAdmob();
    }
}

}  // namespace

std::vector<std::string> AdsStartupController::TestDeviceIds() {
    return {services::AdServiceConfig::EmulatorTestDeviceId,
            services::AdSimulation::Instance().Config().TestDeviceId()};
}

void AdsStartupController::Awake() {
    Instance = this;
}

void AdsStartupController::OnDestroy() {
    // A newer instance may have registered itself in Awake before this one is destroyed; its entry
    // must stay.
    if (Instance.Get() == this) {
        Instance.Reset();
    }
}

void AdsStartupController::Start() {
    engine::Time::SetTimeScale(0.0f);
    engine::Ref<AdsStartupController> self(*this);
    // On the dispatcher's object, which outlives this scene: a scene change during the hold
    // must not leave the game standing still.
    Kivo::Runtime::DelayedActionExtensions::ActionWaitRealTime(
        *this, ConsentHoldSeconds,
        [self] {
            const AdsStartupController* live = self.Get();
            // Once StartAdSdks has given the time back, a scale set since then must not be
            // overwritten. The hold sets no flag and starts no SDK, so consent that settles after
            // 40 s still runs StartAdSdks in full.
            if (!live || !live->_isDidResumeGame) {
                engine::Time::SetTimeScale(1.0f);
            }
        },
        true);

    services::MobileAdsSdk& sdk = services::MobileAdsSdk::Instance();
    sdk.SetRaiseEventsOnMainThread(true);
    sdk.SetTestDeviceIds(TestDeviceIds());

    AdsConsentController* consent = _consentController.Get();
    if (!consent) {
        engine::Debug::LogError(
            "AdsStartupController: no consent controller is set; set _consentController in the "
            "start scene");
        // Time stays stopped from here until the hold above releases it.
        return;
    }
    if (consent->CanRequestAds()) {
        StartAdSdks();
    }
    StartConsent();
}

void AdsStartupController::StartConsent() {
    engine::Debug::Log("Gathering consent before the ad SDKs start.");
    engine::Ref<AdsStartupController> self(*this);
    _consentController->GatherConsent([self](std::optional<std::string> error) {
        if (error) {
            engine::Debug::LogError("Failed to gather consent with error: " + *error);
        } else {
            engine::Debug::Log(
                std::string("Consent status: ") +
                ConsentStatusName(services::MobileAdsSdk::Instance().Consent().Status()));
        }
        // Reached after an error too: a failed consent round is logged but does not keep the game
        // waiting.
        if (AdsStartupController* live = self.Get()) {
            live->StartAdSdks();
        }
    });
}

void AdsStartupController::StartAdSdks() {
    // Kept apart from the check below: a component created after the SDKs were started still has
    // to undo its own time scale of 0.
    if (!_isDidResumeGame) {
        _isDidResumeGame = true;
        engine::Time::SetTimeScale(1.0f);
    }
    if (_isInitialized.has_value()) {
        return;
    }
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->InitAds();
    }
    // Set before Start, so that the consent round's call, coming while the first start is
    // unanswered, finds a value and returns.
    _isInitialized = false;
    engine::Debug::Log("Initializing the mobile ads SDK.");
    services::MobileAdsSdk::Instance().Start(
        [](std::optional<services::MobileStartStatus> status) {
            // The SDK's thread: nothing is touched before the main thread has it.
            engine::MainThreadQueue::Post([status = std::move(status)] {
                if (!status) {
                    engine::Debug::LogError("The mobile ads SDK did not start: no status.");
                    // Back to nothing, so a later StartAdSdks call passes the check and tries
                    // again.
                    _isInitialized.reset();
                    return;
                }
                for (const auto& [name, adapter] : status->adapters) {
                    engine::Debug::Log("Adapter " + name + " is " +
                                       (adapter.state == services::AdapterState::Ready
                                            ? "Ready"
                                            : "NotReady"));
                }
                _isInitialized = true;
                InitMobileFormats(AppOpenAdManager::instance.Get());
            });
        });
}
