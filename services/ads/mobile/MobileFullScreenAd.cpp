/*
 * Carries a full-screen ad through its single showing. Show refuses a destroyed or used ad, then
 * checks the simulation for reasons to fail, and finally hands it the unit and the click and close
 * callbacks. Each outcome is recorded with the simulation or raised as events through the SDK, and
 * every refusal goes through Fail.
 */
#include "services/ads/mobile/MobileFullScreenAd.h"

#include <cmath>
#include <optional>

#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"

namespace services {

namespace {

constexpr const char* SdkName = "mobile";

}  // namespace

MobileFullScreenAd::MobileFullScreenAd(AdFormat format, std::string unit,
                                       AdResponseDetails response)
    : _format(format), _unit(std::move(unit)), _response(std::move(response)) {}

bool MobileFullScreenAd::CanShow() const {
    std::lock_guard lock(_mutex);
    return !_shown && !_destroyed;
}

void MobileFullScreenAd::Destroy() {
    std::lock_guard lock(_mutex);
    _destroyed = true;
}

void MobileFullScreenAd::Fail(const MobileAdError& error) {
    AdSimulation::Instance().Record(
        {0.0, SdkName, _format, AdInspector::Kind::ShowFailure, _unit, error.ToString()});
    MobileAdsSdk::Instance().Raise(
        [self = shared_from_this(), error] { self->FailedToOpen.Invoke(error); });
}

void MobileFullScreenAd::Show() {
    AdSimulation& sim = AdSimulation::Instance();
    std::optional<MobileAdError> refused;
    {
        std::lock_guard lock(_mutex);
        if (_destroyed) {
            refused = MobileAdError{2, "com.kivo.ads.sim", "The ad is not ready"};
        } else if (_shown) {
            refused = MobileAdError{1, "com.kivo.ads.sim", "The ad has already been shown"};
        }
        // Set whatever the outcome, in the same lock as the check, so two calls cannot both pass.
        // An attempt that fails further down also uses up the ad: CanShow turns false and another
        // Show gets code 1.
        _shown = true;
    }
    if (refused) {
        Fail(*refused);
        return;
    }
    if (sim.IsOff()) {
        Fail(MobileAdsSdk::ShowErrorFor(AdFailure::NotReady));
        return;
    }
    if (const auto failure = sim.TakeShowFailure(_format)) {
        Fail(MobileAdsSdk::ShowErrorFor(*failure));
        return;
    }
    // The callbacks do not keep the ad alive; Clicked and Closed are raised only while something
    // else still owns it.
    std::weak_ptr<MobileFullScreenAd> weak = weak_from_this();
    AdSimulation::FullScreenShow show;
    show.format = _format;
    show.sdk = SdkName;
    show.unit = _unit;
    show.onClicked = [weak] {
        if (auto self = weak.lock()) {
            MobileAdsSdk::Instance().Raise([self] { self->Clicked.Invoke(); });
        }
    };
    show.onClosed = [weak] {
        if (auto self = weak.lock()) {
            MobileAdsSdk::Instance().Raise([self] { self->Closed.Invoke(); });
        }
    };
    if (!sim.ShowFullScreen(std::move(show))) {
        Fail({0, "com.kivo.ads.sim", "Another full-screen ad is showing"});
        return;
    }
    AdPaidValue value;
    // Millionths of a dollar: 0.0025 USD becomes 2500. Rounding matters because the product may
    // land just below a whole number, which a plain cast would cut down by one.
    value.valueMicros = static_cast<std::int64_t>(std::llround(sim.RevenueUsd(_format) * 1e6));
    sim.Record({0.0, SdkName, _format, AdInspector::Kind::Paid, _unit,
                "micros=" + std::to_string(value.valueMicros)});
    // One raised function holds the three events, which fixes their order, and its shared pointer
    // keeps the ad alive until they are delivered.
    MobileAdsSdk::Instance().Raise([self = shared_from_this(), value] {
        self->Opened.Invoke();
        self->ImpressionRecorded.Invoke();
        self->Paid.Invoke(value);
    });
}

}  // namespace services
