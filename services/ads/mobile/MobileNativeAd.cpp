/*
 * Turns the game's own objects into the views of a native ad and plays out its impression and
 * clicks. The public registration methods share Register, which puts a click area on the object
 * and counts the impression once per ad. PerformClick opens a simulated landing page and schedules
 * its end, and the two flags under the mutex keep impressions and overlapping clicks from
 * repeating.
 */
#include "services/ads/mobile/MobileNativeAd.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/platform/PlayerPrefs.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mobile/MobileAdsSdk.h"
#include "services/ads/mobile/NativeAdClickArea.h"

namespace services {

namespace {

constexpr const char* SdkName = "mobile";

}  // namespace

MobileNativeAd::MobileNativeAd(std::string unit, Assets assets, AdResponseDetails response)
    : _unit(std::move(unit)), _assets(std::move(assets)), _response(std::move(response)) {}

bool MobileNativeAd::Register(engine::GameObject& view) {
    // An object on its way out is refused before anything changes, so it cannot use up the
    // impression.
    if (view.IsDestroyRequested() || view.IsBeingDestroyed()) {
        return false;
    }
    // An object registered for two assets, say icon and headline, keeps one click area instead of
    // gaining a second.
    NativeAdClickArea* area = view.GetComponent<NativeAdClickArea>();
    if (area == nullptr) {
        area = &view.AddComponent<NativeAdClickArea>();
    }
    area->SetAd(weak_from_this());

    bool first = false;
    {
        std::lock_guard lock(_mutex);
        // Testing and setting under one lock lets a single caller see first as true. Registering
        // six views therefore gives one Show record, one Paid record and one pair of events.
        first = !_impression;
        _impression = true;
    }
    if (first) {
        AdSimulation& sim = AdSimulation::Instance();
        AdPaidValue value;
        // Dollars to millionths, rounded to the nearest: 0.0012 USD gives 1200.
        value.valueMicros =
            static_cast<std::int64_t>(std::llround(sim.RevenueUsd(AdFormat::Native) * 1e6));
        sim.Record({0.0, SdkName, AdFormat::Native, AdInspector::Kind::Show, _unit, ""});
        sim.Record({0.0, SdkName, AdFormat::Native, AdInspector::Kind::Paid, _unit,
                    "micros=" + std::to_string(value.valueMicros)});
        MobileAdsSdk::Instance().Raise([self = shared_from_this(), value] {
            self->ImpressionRecorded.Invoke();
            self->Paid.Invoke(value);
        });
    }
    return true;
}

bool MobileNativeAd::RegisterIconView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::RegisterImageView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::RegisterAdChoicesView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::RegisterHeadlineView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::RegisterCallToActionView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::RegisterAdvertiserView(engine::GameObject& view) {
    return Register(view);
}

bool MobileNativeAd::ImpressionDone() const {
    std::lock_guard lock(_mutex);
    return _impression;
}

void MobileNativeAd::PerformClick() {
    {
        std::lock_guard lock(_mutex);
        // Taps are ignored from the first click until the landing page closes, so a double tap
        // records one click and schedules one closing.
        if (_onLandingPage) {
            return;
        }
        _onLandingPage = true;
    }
    AdSimulation& sim = AdSimulation::Instance();
    sim.Record({0.0, SdkName, AdFormat::Native, AdInspector::Kind::Click, _unit, ""});
    MobileAdsSdk::Instance().Raise([self = shared_from_this()] {
        self->Clicked.Invoke();
        self->Opened.Invoke();
    });
    // The landing page covers the game as a browser would on a phone.
    engine::Engine& current = engine::Engine::Current();
    if (!current.IsApplicationPaused()) {
        current.SetApplicationPaused(true);
        engine::PlayerPrefs::Save();
    }
    const double landing = sim.Settings().landingSeconds;
    // The pending closing holds the ad weakly, so the timer alone does not keep it alive.
    sim.Schedule(landing, [weak = weak_from_this()] {
        auto self = weak.lock();
        if (!self) {
            return;
        }
        {
            std::lock_guard lock(self->_mutex);
            // Cleared before Closed is raised, so a new click is already accepted when listeners
            // hear of the closing.
            self->_onLandingPage = false;
        }
        AdSimulation::Instance().Record(
            {0.0, SdkName, AdFormat::Native, AdInspector::Kind::Close, self->_unit, ""});
        if (engine::Engine* live = engine::Engine::TryCurrent()) {
            live->SetApplicationPaused(false);
        }
        MobileAdsSdk::Instance().Raise([self] { self->Closed.Invoke(); });
    });
}

}  // namespace services
