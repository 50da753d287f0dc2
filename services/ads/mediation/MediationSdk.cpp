/*
 * Plays the part of a mediation SDK with test ads: it starts after a delay, loads ads after a
 * simulated latency and reports results through events. Banners and MRECs are lasting views,
 * redrawn through AdPlaceholderLayer after a change, while interstitials and rewarded ads are
 * loaded, shown once by AdSimulation and used up. Timed work goes through AdSimulation::Schedule,
 * and events are raised from jobs put on the main-thread queue by Post, never inside the game's
 * own call. Delayed work checks the shared _alive flag, and load jobs also compare a serial
 * number, so that answers for a destroyed SDK or a replaced load are dropped. Full-screen loads
 * need Start to have finished.
 */
#include "services/ads/mediation/MediationSdk.h"

#include <utility>

#include "engine/platform/Debug.h"
#include "engine/time/MainThreadQueue.h"
#include "engine/ui/Screen.h"
#include "services/ads/AdPlaceholderLayer.h"
#include "services/ads/AdSimulation.h"

namespace services {

namespace {

constexpr const char* SdkName = "mediation";
// A banner or MREC that found no ad asks again after this many seconds, as real ones do.
constexpr double ViewRetrySeconds = 10.0;

std::unique_ptr<MediationSdk>& Slot() {
    static std::unique_ptr<MediationSdk> slot;
    return slot;
}

// Each format without its own case is reported as "INTER".
const char* FormatName(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return "BANNER";
        case AdFormat::Mrec:
            return "MREC";
        case AdFormat::Rewarded:
            return "REWARDED";
        default:
            return "INTER";
    }
}

engine::Vector2 SizeDp(AdFormat format) {
    return format == AdFormat::Mrec ? MediationSdk::MrecSizeDp : MediationSdk::BannerSizeDp;
}

}  // namespace

MediationSdk& MediationSdk::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<MediationSdk>();
    }
    return *slot;
}

// The old SDK is destroyed before the new one is built. A plain assignment would construct the new
// one first, and both would exist for a moment.
void MediationSdk::ResetInstance() {
    Slot().reset();
    Slot() = std::make_unique<MediationSdk>();
}

MediationSdk::MediationSdk() = default;

// Closures still waiting in the scheduler, the queue or on screen hold their own copy of this
// shared flag. It outlives the object, so they can read it and leave without touching the dead
// SDK.
MediationSdk::~MediationSdk() {
    *_alive = false;
}

MediatedAdError MediationSdk::ErrorFor(AdFailure failure) {
    switch (failure) {
        case AdFailure::NoFill:
            return {204, "No Fill"};
        case AdFailure::NotReady:
            return {-24, "Ad not ready"};
        case AdFailure::NetworkError:
            return {-1009, "No network connection"};
        case AdFailure::Timeout:
            return {-1001, "Request timed out"};
        case AdFailure::InternalError:
            return {-5001, "Ad failed to load"};
    }
    // Reached only by a value outside the listed failures.
    return {-5001, "Ad failed to load"};
}

// Defers work to the main-thread queue and drops it if the SDK has been destroyed by then. Work
// passed in may therefore capture this without checking _alive itself.
void MediationSdk::Post(std::function<void()> work) {
    engine::MainThreadQueue::Post([alive = _alive, work = std::move(work)] {
        if (*alive) {
            work();
        }
    });
}

// A call after the start just posts its completion. A call while the start is pending adds its
// completion to the list and shares the one scheduled start, so Initialized is raised once.
void MediationSdk::Start(std::function<void()> completion) {
    if (_started) {
        if (completion) {
            Post(std::move(completion));
        }
        return;
    }
    if (completion) {
        _startCompletions.push_back(std::move(completion));
    }
    if (_starting) {
        return;
    }
    _starting = true;
    AdSimulation::Instance().Schedule(StartSeconds, [this, alive = _alive] {
        if (!*alive) {
            return;
        }
        // Scheduled jobs run before the queue drains, so this normally follows in the same frame.
        Post([this] {
            // The flags change before any listener runs, so a listener of Initialized can load
            // full-screen ads at once, and a Start called from there takes the posted path.
            _started = true;
            _starting = false;
            engine::Debug::Log("Mediation SDK started (test ads)");
            Initialized.Invoke();
            // The list is moved out so that the loop runs over a local copy that no callback can
            // change. The clear gives the moved-from vector a known empty state.
            auto completions = std::move(_startCompletions);
            _startCompletions.clear();
            for (auto& done : completions) {
                done();
            }
        });
    });
}

// The width is fixed at 1080 canvas units and the height follows the real aspect ratio. A
// 1440x2560 screen gives 1080 * 2560 / 1440 = 1920 units, each divided by Density. Without a valid
// screen size, 1080x1920 is assumed.
engine::Vector2 MediationSdk::ScreenSizeDp() const {
    const int width = engine::Screen::Width();
    const int height = engine::Screen::Height();
    const float widthDp = 1080.0f / Density;
    if (width <= 0 || height <= 0) {
        return {widthDp, 1920.0f / Density};
    }
    return {widthDp, widthDp * static_cast<float>(height) / static_cast<float>(width)};
}

// Only Mrec selects the MREC map; any other format gets the banners, so pass one of the two view
// formats.
std::map<std::string, MediationSdk::View>& MediationSdk::Views(AdFormat format) {
    return format == AdFormat::Mrec ? _mrecs : _banners;
}

const std::map<std::string, MediationSdk::View>& MediationSdk::Views(AdFormat format) const {
    return format == AdFormat::Mrec ? _mrecs : _banners;
}

MediatedAdEvents& MediationSdk::EventsFor(AdFormat format) {
    switch (format) {
        case AdFormat::Banner:
            return BannerEvents;
        case AdFormat::Mrec:
            return MrecEvents;
        case AdFormat::Rewarded:
            return RewardedEvents;
        default:
            return InterstitialEvents;
    }
}

// The network name is read when this runs. For events that build their info inside the posted job,
// that is the time of the event, not of the request.
MediatedAdInfo MediationSdk::InfoFor(AdFormat format, const std::string& unit,
                                     const std::string& placement, double revenue) const {
    return {AdSimulation::Instance().Network(format), unit, FormatName(format), revenue, placement};
}

// ---- banner and MREC ----

void MediationSdk::CreateView(AdFormat format, const std::string& unit,
                              std::optional<MediatedAdPosition> position,
                              engine::Vector2 topLeftDp) {
    // Creating a unit that already exists only moves it: its loaded, visible and paid states stay,
    // and no second load starts. A position that is set takes precedence over topLeftDp.
    auto& views = Views(format);
    const bool isNew = views.find(unit) == views.end();
    View& view = views[unit];
    view.state.exists = true;
    view.position = position;
    view.state.topLeftDp = topLeftDp;
    if (isNew) {
        LoadView(format, unit);
    }
    RefreshPlaceholders();
}

void MediationSdk::MoveView(AdFormat format, const std::string& unit,
                            std::optional<MediatedAdPosition> position, engine::Vector2 topLeftDp) {
    // Moving never creates a view. An unknown unit gets a warning and nothing else.
    auto& views = Views(format);
    auto found = views.find(unit);
    if (found == views.end()) {
        engine::Debug::LogWarning("Mediation SDK: no " + std::string(DisplayName(format)) +
                                  " was created for unit " + unit + "; create it first.");
        return;
    }
    found->second.position = position;
    found->second.state.topLeftDp = topLeftDp;
    RefreshPlaceholders();
}

// Also the place where a view earns its revenue: once per fill, the first time it is both loaded
// and visible. Hiding and showing it again pays nothing more. Unknown units are ignored.
void MediationSdk::SetViewVisible(AdFormat format, const std::string& unit, bool visible) {
    auto& views = Views(format);
    auto found = views.find(unit);
    if (found == views.end()) {
        return;
    }
    View& view = found->second;
    view.state.visible = visible;
    // A view shown before its ad has arrived pays nothing yet; LoadView calls this method again
    // after the fill. In Off mode paid stays false.
    if (visible && view.state.loaded && !view.paid && !AdSimulation::Instance().IsOff()) {
        view.paid = true;
        const double revenue = AdSimulation::Instance().RevenueUsd(format);
        AdSimulation::Instance().Record({0.0, SdkName, format, AdInspector::Kind::Show, unit, ""});
        AdSimulation::Instance().Record({0.0, SdkName, format, AdInspector::Kind::Paid, unit,
                                         "revenue=" + std::to_string(revenue)});
        Post([this, format, unit, revenue] {
            EventsFor(format).RevenuePaid.Invoke(unit, InfoFor(format, unit, {}, revenue));
        });
    }
    RefreshPlaceholders();
}

// Starts one load and schedules its answer. A failed load schedules another attempt, which comes
// back here, so a view keeps asking until it fills or is destroyed. The unit must already have a
// view, because the lookup below would otherwise create one.
void MediationSdk::LoadView(AdFormat format, const std::string& unit) {
    AdSimulation& sim = AdSimulation::Instance();
    // Each load gets its own number. If a unit is created with serial 1, destroyed and created
    // again with serial 2, the first job finds 2 in the view and stops, so only the second job
    // answers.
    const std::uint64_t serial = ++_nextSerial;
    Views(format)[unit].loadSerial = serial;
    sim.Record({0.0, SdkName, format, AdInspector::Kind::Request, unit, ""});
    sim.Schedule(sim.LatencySeconds(format), [this, alive = _alive, format, unit, serial] {
        if (!*alive) {
            return;
        }
        auto& current = Views(format);
        auto found = current.find(unit);
        if (found == current.end() || found->second.loadSerial != serial) {
            return;  // destroyed (or created again) meanwhile
        }
        AdSimulation& due = AdSimulation::Instance();
        if (const auto failure = due.DecideLoad(format)) {
            const MediatedAdError error = ErrorFor(*failure);
            due.Record({0.0, SdkName, format, AdInspector::Kind::LoadFailure, unit,
                        std::to_string(error.code) + " " + error.message});
            Post([this, format, unit, error] { EventsFor(format).LoadFailed.Invoke(unit, error); });
            // The same serial check guards the retry. The new attempt waits its own latency on
            // top, so with a latency of 1 second its answer comes 11 seconds after the failure.
            due.Schedule(ViewRetrySeconds, [this, alive = _alive, format, unit, serial] {
                if (!*alive) {
                    return;
                }
                auto& later = Views(format);
                auto again = later.find(unit);
                if (again != later.end() && again->second.loadSerial == serial) {
                    LoadView(format, unit);
                }
            });
            return;
        }
        View& view = found->second;
        view.state.loaded = true;
        // A new fill is a new impression, so it may be paid again.
        view.paid = false;
        due.Record({0.0, SdkName, format, AdInspector::Kind::Fill, unit, ""});
        // Queued before the call below can queue RevenuePaid, so listeners hear of the load before
        // the payment.
        Post([this, format, unit] {
            EventsFor(format).Loaded.Invoke(unit, InfoFor(format, unit, {}, 0.0));
        });
        // An ad that arrives while its view is up is seen (and paid) at once.
        SetViewVisible(format, unit, view.state.visible);
    });
}

void MediationSdk::CreateBanner(const std::string& unit, MediatedAdPosition position) {
    CreateView(AdFormat::Banner, unit, position, {});
}

// The empty position makes PositionDp use the given corner.
void MediationSdk::CreateBanner(const std::string& unit, engine::Vector2 topLeftDp) {
    CreateView(AdFormat::Banner, unit, std::nullopt, topLeftDp);
}

void MediationSdk::SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                           const std::string& value) {
    // Call it after CreateBanner: a parameter for an unknown unit is dropped. Setting the same key
    // again replaces its value.
    auto found = _banners.find(unit);
    if (found != _banners.end()) {
        found->second.state.extraParameters[key] = value;
    }
}

void MediationSdk::SetBannerBackgroundColor(const std::string& unit, engine::Color color) {
    auto found = _banners.find(unit);
    if (found != _banners.end()) {
        found->second.state.background = color;
        RefreshPlaceholders();
    }
}

void MediationSdk::UpdateBannerPosition(const std::string& unit, MediatedAdPosition position) {
    MoveView(AdFormat::Banner, unit, position, {});
}

void MediationSdk::UpdateBannerPosition(const std::string& unit, engine::Vector2 topLeftDp) {
    MoveView(AdFormat::Banner, unit, std::nullopt, topLeftDp);
}

void MediationSdk::ShowBanner(const std::string& unit) {
    SetViewVisible(AdFormat::Banner, unit, true);
}

void MediationSdk::HideBanner(const std::string& unit) {
    SetViewVisible(AdFormat::Banner, unit, false);
}

// Erasing the entry is enough to stop a pending load or retry, since their jobs look the unit up
// again and find nothing. The refresh then takes the view off the screen.
void MediationSdk::DestroyBanner(const std::string& unit) {
    _banners.erase(unit);
    RefreshPlaceholders();
}

void MediationSdk::CreateMrec(const std::string& unit, MediatedAdPosition position) {
    CreateView(AdFormat::Mrec, unit, position, {});
}

void MediationSdk::CreateMrec(const std::string& unit, engine::Vector2 topLeftDp) {
    CreateView(AdFormat::Mrec, unit, std::nullopt, topLeftDp);
}

void MediationSdk::UpdateMrecPosition(const std::string& unit, MediatedAdPosition position) {
    MoveView(AdFormat::Mrec, unit, position, {});
}

void MediationSdk::UpdateMrecPosition(const std::string& unit, engine::Vector2 topLeftDp) {
    MoveView(AdFormat::Mrec, unit, std::nullopt, topLeftDp);
}

void MediationSdk::ShowMrec(const std::string& unit) {
    SetViewVisible(AdFormat::Mrec, unit, true);
}

void MediationSdk::HideMrec(const std::string& unit) {
    SetViewVisible(AdFormat::Mrec, unit, false);
}

void MediationSdk::DestroyMrec(const std::string& unit) {
    _mrecs.erase(unit);
    RefreshPlaceholders();
}

// Returns a copy, so later changes do not show in it. An unknown unit gives a default state.
MediationSdk::ViewState MediationSdk::Banner(const std::string& unit) const {
    auto found = _banners.find(unit);
    return found == _banners.end() ? ViewState{} : found->second.state;
}

MediationSdk::ViewState MediationSdk::Mrec(const std::string& unit) const {
    auto found = _mrecs.find(unit);
    return found == _mrecs.end() ? ViewState{} : found->second.state;
}

// Gives the top-left corner in dp, measured from the top left of the screen with y going down. For
// a screen 360 wide and a view 320 wide, centreX is (360 - 320) * 0.5 = 20 and right is 40.
engine::Vector2 MediationSdk::PositionDp(AdFormat format, const View& view) const {
    if (!view.position) {
        return view.state.topLeftDp;
    }
    const engine::Vector2 screen = ScreenSizeDp();
    const engine::Vector2 size = SizeDp(format);
    const float left = 0.0f;
    const float centreX = (screen.x - size.x) * 0.5f;
    const float right = screen.x - size.x;
    const float top = 0.0f;
    const float centreY = (screen.y - size.y) * 0.5f;
    const float bottom = screen.y - size.y;
    switch (*view.position) {
        case MediatedAdPosition::TopLeft:
            return {left, top};
        case MediatedAdPosition::TopCenter:
            return {centreX, top};
        case MediatedAdPosition::TopRight:
            return {right, top};
        case MediatedAdPosition::Centered:
            return {centreX, centreY};
        case MediatedAdPosition::CenterLeft:
            return {left, centreY};
        case MediatedAdPosition::CenterRight:
            return {right, centreY};
        case MediatedAdPosition::BottomLeft:
            return {left, bottom};
        case MediatedAdPosition::BottomCenter:
            return {centreX, bottom};
        case MediatedAdPosition::BottomRight:
            return {right, bottom};
    }
    // Reached only by a value outside the enum; it falls back to the bottom centre.
    return {centreX, bottom};
}

// Converts dp to canvas units and turns the y axis round, since the canvas rectangle starts at its
// lower edge and counts upwards. With a Density of 3, a screen 640 dp high and a view 50 dp high
// at y 590, the result is 1920 - (590 + 50) * 3 = 0, which touches the bottom edge.
engine::Rect MediationSdk::CanvasRect(AdFormat format, const View& view) const {
    const engine::Vector2 corner = PositionDp(format, view);
    const engine::Vector2 size = SizeDp(format);
    const float canvasHeight = ScreenSizeDp().y * Density;
    return {corner.x * Density, canvasHeight - (corner.y + size.y) * Density, size.x * Density,
            size.y * Density};
}

// Answers for hidden and unloaded views too; only an unknown unit gives nothing.
std::optional<engine::Rect> MediationSdk::ViewRect(AdFormat format, const std::string& unit) const {
    const auto& views = Views(format);
    auto found = views.find(unit);
    if (found == views.end()) {
        return std::nullopt;
    }
    return CanvasRect(format, found->second);
}

// Rebuilds the whole list of visible views from both maps and hands it over in one go. Call it
// after each change to a view that affects the picture. In Off mode the list stays empty, which
// also clears views drawn earlier.
void MediationSdk::RefreshPlaceholders() {
    std::vector<AdPlaceholderLayer::View> shown;
    if (!AdSimulation::Instance().IsOff()) {
        for (AdFormat format : {AdFormat::Banner, AdFormat::Mrec}) {
            int index = 0;
            for (const auto& [unit, view] : Views(format)) {
                const std::string base = format == AdFormat::Mrec ? "_mrecAd" : "_bannerAd";
                const std::string name =
                    index == 0 ? base : base + "[" + std::to_string(index) + "]";
                // Counted before the visibility check, so hiding a view does not rename the
                // others. With units "a" and "b", "b" is "_bannerAd[1]" even while "a" is hidden;
                // destroying "a" makes "b" the plain "_bannerAd".
                ++index;
                if (!view.state.loaded || !view.state.visible) {
                    continue;
                }
                const engine::Vector2 size = SizeDp(format);
                AdPlaceholderLayer::View drawn;
                drawn.name = name;
                drawn.label = "Test Ad  " + std::string(DisplayName(format)) + " " +
                              std::to_string(static_cast<int>(size.x)) + "x" +
                              std::to_string(static_cast<int>(size.y));
                drawn.rect = CanvasRect(format, view);
                drawn.background = view.state.background;
                // The unit is copied into the closure, because the layer may keep it after the map
                // entry is gone. The flag covers a tap that comes after the SDK itself was
                // destroyed.
                drawn.onClick = [this, alive = _alive, format, unit = unit] {
                    if (!*alive) {
                        return;
                    }
                    AdSimulation::Instance().Record(
                        {0.0, SdkName, format, AdInspector::Kind::Click, unit, ""});
                    Post([this, format, unit] {
                        EventsFor(format).Clicked.Invoke(
                            unit,
                            InfoFor(format, unit, {}, AdSimulation::Instance().RevenueUsd(format)));
                    });
                };
                shown.push_back(std::move(drawn));
            }
        }
    }
    // Nothing is built until there is something to draw (an "ads off" run builds nothing).
    if (shown.empty() && AdPlaceholderLayer::Find() == nullptr) {
        return;
    }
    // Without a running engine there is nowhere to create the layer. The views keep their state,
    // and a later refresh draws them.
    if (engine::Engine::TryCurrent() == nullptr) {
        return;
    }
    // An empty list is passed on as well once the layer exists; otherwise the last view hidden
    // would stay on screen.
    AdPlaceholderLayer::Install().Show(shown);
}

// ---- interstitial and rewarded ----

void MediationSdk::LoadFullScreen(AdFormat format, const std::string& unit) {
    // The request is recorded before any check, so refused and repeated calls show up in the
    // record too.
    AdSimulation& sim = AdSimulation::Instance();
    auto& ads = format == AdFormat::Rewarded ? _rewardeds : _interstitials;
    FullScreen& ad = ads[unit];
    sim.Record({0.0, SdkName, format, AdInspector::Kind::Request, unit, ""});
    // An early load fails through the usual event and leaves the ad neither loading nor ready, so
    // the game can simply load again after the start.
    if (!_started) {
        const MediatedAdError error{-5001, "Ad failed to load: the SDK has not started"};
        sim.Record({0.0, SdkName, format, AdInspector::Kind::LoadFailure, unit, error.message});
        Post([this, format, unit, error] { EventsFor(format).LoadFailed.Invoke(unit, error); });
        return;
    }
    // A repeated call while an ad is loading or waiting to be shown raises no event of its own.
    // The game gets one answer per load, not one per call.
    if (ad.loading || ad.ready) {
        return;  // one ad per unit at a time
    }
    ad.loading = true;
    const std::uint64_t serial = ad.loadSerial = ++_nextSerial;
    sim.Schedule(sim.LatencySeconds(format), [this, alive = _alive, format, unit, serial] {
        if (!*alive) {
            return;
        }
        // Looked up again by unit when the job runs, so the closure carries no reference into the
        // map.
        FullScreen& loaded = (format == AdFormat::Rewarded ? _rewardeds : _interstitials)[unit];
        if (loaded.loadSerial != serial) {
            return;
        }
        // Cleared before the result is known, so a listener of LoadFailed can start the next load
        // straight away. Unlike views, full-screen ads do not retry by themselves.
        loaded.loading = false;
        AdSimulation& due = AdSimulation::Instance();
        if (const auto failure = due.DecideLoad(format)) {
            const MediatedAdError error = ErrorFor(*failure);
            due.Record({0.0, SdkName, format, AdInspector::Kind::LoadFailure, unit,
                        std::to_string(error.code) + " " + error.message});
            Post([this, format, unit, error] { EventsFor(format).LoadFailed.Invoke(unit, error); });
            return;
        }
        loaded.ready = true;
        due.Record({0.0, SdkName, format, AdInspector::Kind::Fill, unit, ""});
        Post([this, format, unit] {
            EventsFor(format).Loaded.Invoke(unit, InfoFor(format, unit, {}, 0.0));
        });
    });
}

// Checks run in a fixed order: ready, no other ad on screen, then an injected failure. Each
// refusal is reported through DisplayFailed. After a successful show the later events come from
// the three callbacks handed to AdSimulation.
void MediationSdk::ShowFullScreen(AdFormat format, const std::string& unit,
                                  const std::string& placement) {
    AdSimulation& sim = AdSimulation::Instance();
    auto& ads = format == AdFormat::Rewarded ? _rewardeds : _interstitials;
    FullScreen& ad = ads[unit];
    const MediatedAdInfo info = InfoFor(format, unit, placement, 0.0);
    // Records the failure and posts the event with an info whose revenue is 0, as nothing was
    // earned.
    const auto fail = [&](const MediatedAdError& error) {
        sim.Record({0.0, SdkName, format, AdInspector::Kind::ShowFailure, unit,
                    std::to_string(error.code) + " " + error.message});
        Post([this, format, unit, error, info] {
            EventsFor(format).DisplayFailed.Invoke(unit, error, info);
        });
    };
    if (!ad.ready || sim.IsOff()) {
        fail(ErrorFor(AdFailure::NotReady));
        return;
    }
    // Tested before ready is cleared, so an ad refused here is kept and can be shown later without
    // a new load.
    if (sim.IsFullScreenShowing()) {
        fail({-23, "Another ad is showing"});
        return;
    }
    // A shown ad is used up, whether it showed or failed.
    ad.ready = false;
    // Taking the failure consumes it, so it is asked for only when the show would otherwise go
    // ahead.
    if (const auto failure = sim.TakeShowFailure(format)) {
        fail(ErrorFor(*failure));
        return;
    }
    // Read once, so each event of this show carries the same amount even if the setting changes
    // while the ad is up.
    const double revenue = sim.RevenueUsd(format);
    const MediatedAdInfo paid = InfoFor(format, unit, placement, revenue);
    AdSimulation::FullScreenShow show;
    show.format = format;
    show.sdk = SdkName;
    show.unit = unit;
    show.placement = placement;
    // The ad may outlive this SDK on screen (a test resets it): then it reports to nobody.
    show.onClicked = [this, alive = _alive, format, unit, paid] {
        if (*alive) {
            Post([this, format, unit, paid] { EventsFor(format).Clicked.Invoke(unit, paid); });
        }
    };
    // Runs when the countdown ends, with the default reward of 1 "coins". A player who closes
    // earlier gets Hidden without Rewarded.
    show.onRewarded = [this, alive = _alive, format, unit, paid] {
        if (*alive) {
            Post([this, format, unit, paid] {
                EventsFor(format).Rewarded.Invoke(unit, MediatedReward{}, paid);
            });
        }
    };
    // Hidden is raised whether or not a reward came before it, so it marks the end of the show and
    // says nothing about the reward.
    show.onClosed = [this, alive = _alive, format, unit, paid] {
        if (*alive) {
            Post([this, format, unit, paid] { EventsFor(format).Hidden.Invoke(unit, paid); });
        }
    };
    // AdSimulation has the last word on whether the screen is free. A refusal here comes after
    // ready was cleared, so the ad is used up.
    if (!sim.ShowFullScreen(std::move(show))) {
        fail({-23, "Another ad is showing"});
        return;
    }
    sim.Record({0.0, SdkName, format, AdInspector::Kind::Paid, unit,
                "revenue=" + std::to_string(revenue)});
    // Both events share one job, which keeps Displayed directly before RevenuePaid.
    Post([this, format, unit, paid] {
        EventsFor(format).Displayed.Invoke(unit, paid);
        EventsFor(format).RevenuePaid.Invoke(unit, paid);
    });
}

void MediationSdk::LoadInterstitial(const std::string& unit) {
    LoadFullScreen(AdFormat::Interstitial, unit);
}

// Uses find so that asking about a unit does not create an entry. False for a unit that was never
// loaded, is still loading or has been used up by a show.
bool MediationSdk::IsInterstitialReady(const std::string& unit) const {
    auto found = _interstitials.find(unit);
    return found != _interstitials.end() && found->second.ready;
}

void MediationSdk::ShowInterstitial(const std::string& unit, const std::string& placement) {
    ShowFullScreen(AdFormat::Interstitial, unit, placement);
}

void MediationSdk::LoadRewarded(const std::string& unit) {
    LoadFullScreen(AdFormat::Rewarded, unit);
}

bool MediationSdk::IsRewardedReady(const std::string& unit) const {
    auto found = _rewardeds.find(unit);
    return found != _rewardeds.end() && found->second.ready;
}

// Returns before the outcome is known; grant the reward on the Rewarded event, not after this
// call.
void MediationSdk::ShowRewarded(const std::string& unit, const std::string& placement) {
    ShowFullScreen(AdFormat::Rewarded, unit, placement);
}

}  // namespace services
