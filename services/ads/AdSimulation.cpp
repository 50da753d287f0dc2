/*
 * Simulates the ad SDKs' backend: it decides whether loads and shows succeed, runs delayed jobs,
 * and drives the one full-screen ad that can be up at a time. Loads draw on the settings and a
 * seeded random generator; Schedule queues work that RunDueJobs executes at the start of a frame
 * through an engine hook. ShowFullScreen opens the overlay and pauses the game, and the OnOverlay
 * methods turn its events into inspector entries and callbacks. Settings, jobs and the current
 * show are shared under _mutex, which is released before callbacks run, so a callback may call
 * back into the simulation.
 */
#include "services/ads/AdSimulation.h"

#include <algorithm>
#include <memory>
#include <thread>

#include "engine/core/Engine.h"
#include "engine/platform/Application.h"
#include "engine/platform/DataFolder.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "services/ads/TestAdOverlay.h"

namespace services {

namespace {

std::unique_ptr<AdSimulation>& Slot() {
    static std::unique_ptr<AdSimulation> slot;
    return slot;
}

// The thread that made the simulation: the only one that may hook it into the engine.
std::thread::id& MainThread() {
    // Set by the constructor, so the thread that first calls Instance() counts as the main thread.
    // Creation takes no lock, so that call has to come before other threads use the simulation.
    static std::thread::id id;
    return id;
}

}  // namespace

AdSimulation& AdSimulation::Instance() {
    auto& slot = Slot();
    if (!slot) {
        slot = std::make_unique<AdSimulation>();
    }
    return *slot;
}

void AdSimulation::ResetInstance() {
    // The old simulation goes first, so its destructor unhooks it and closes its ad before the new
    // one exists. References from earlier Instance() calls are invalid afterwards.
    Slot().reset();
    Slot() = std::make_unique<AdSimulation>();
}

// Members are initialised in declaration order, so _settings has to be declared before _random.
AdSimulation::AdSimulation() : _random(_settings.seed) {
    MainThread() = std::this_thread::get_id();
}

AdSimulation::~AdSimulation() {
    // At the end of the process the engine (and its object registry) may be gone already.
    engine::Engine* live = engine::Engine::TryCurrent();
    // The hook number belongs to the engine with the stored serial; in a later engine the same
    // number could stand for another hook.
    if (live == nullptr || live->Serial() != _engineSerial) {
        return;
    }
    if (_hook != 0) {
        live->RemovePhaseHook(_hook);
    }
    if (TestAdOverlay* overlay = TestAdOverlay::Find(); overlay != nullptr && _showing) {
        overlay->Close();
    }
}

AdsMode AdSimulation::Mode() const {
    std::lock_guard lock(_mutex);
    return _mode;
}

void AdSimulation::SetMode(AdsMode mode) {
    std::lock_guard lock(_mutex);
    _mode = mode;
}

void AdSimulation::LoadSettingsFromCommandLine(const std::filesystem::path& file) {
    AdSimSettings settings;
    const std::filesystem::path chosen =
        file.empty() ? engine::DataFolder::File(AdSimSettings::FileName) : file;
    (void)AdSimSettings::Load(chosen, settings);
    // Logged before the settings are moved away. After a failed load these are the defaults, which
    // is why Load's result can be ignored.
    engine::Debug::Log(settings.config.Describe());
    ApplySettings(std::move(settings));
}

void AdSimulation::ApplySettings(AdSimSettings settings) {
    std::lock_guard lock(_mutex);
    _settings = std::move(settings);
    // Reseeding restarts the draws, so applying the same settings again gives the same sequence.
    // Replacing the settings also drops injected failures still waiting.
    _random.seed(_settings.seed);
}

AdSimSettings AdSimulation::Settings() const {
    std::lock_guard lock(_mutex);
    // Returns a copy, which the caller can read without the lock while other threads change
    // settings.
    return _settings;
}

AdServiceConfig AdSimulation::Config() const {
    std::lock_guard lock(_mutex);
    return _settings.config;
}

void AdSimulation::SetFillRate(AdFormat format, double fillRate) {
    std::lock_guard lock(_mutex);
    // Out-of-range input is limited, not refused: 1.7 becomes 1.0 and -0.2 becomes 0.0.
    _settings.Format(format).fillRate = std::clamp(fillRate, 0.0, 1.0);
}

void AdSimulation::SetLatency(AdFormat format, double seconds) {
    std::lock_guard lock(_mutex);
    _settings.Format(format).latencySeconds = std::max(0.0, seconds);
}

void AdSimulation::InjectLoadFailure(AdFormat format, AdFailure failure) {
    std::lock_guard lock(_mutex);
    // Goes behind failures already queued, including those from the settings file.
    _settings.Format(format).loadFailures.push_back(failure);
}

void AdSimulation::InjectShowFailure(AdFormat format, AdFailure failure) {
    std::lock_guard lock(_mutex);
    _settings.Format(format).showFailures.push_back(failure);
}

void AdSimulation::SetRevenue(AdFormat format, double usd) {
    std::lock_guard lock(_mutex);
    _settings.Format(format).revenueUsd = std::max(0.0, usd);
}

void AdSimulation::SetNetwork(AdFormat format, std::string network) {
    std::lock_guard lock(_mutex);
    _settings.Format(format).network = std::move(network);
}

void AdSimulation::SetCountdownSeconds(double seconds) {
    std::lock_guard lock(_mutex);
    // An ad already on screen keeps its countdown, since ShowFullScreen copies the value when it
    // opens.
    _settings.countdownSeconds = std::max(0.0, seconds);
}

void AdSimulation::SetConsent(bool required, ConsentAnswer answer) {
    std::lock_guard lock(_mutex);
    _settings.consentRequired = required;
    _settings.consentAnswer = answer;
}

void AdSimulation::SetConsentUpdateFails(bool fails) {
    std::lock_guard lock(_mutex);
    _settings.consentUpdateFails = fails;
}

void AdSimulation::SetStartFails(bool fails) {
    std::lock_guard lock(_mutex);
    _settings.startFails = fails;
}

// Decides one load in a fixed order: no network, then a queued failure, then the fill rate. An
// offline load leaves the queue untouched, so an injected failure waits for the next load made
// online.
std::optional<AdFailure> AdSimulation::DecideLoad(AdFormat format) {
    const bool offline =
        engine::Application::InternetReachability() == engine::NetworkReachability::NotReachable;
    std::lock_guard lock(_mutex);
    AdFormatSettings& settings = _settings.Format(format);
    // Drawn on every load, so the fills of a run do not shift when a failure is injected.
    const double draw = std::uniform_real_distribution<double>(0.0, 1.0)(_random);
    if (offline) {
        return AdFailure::NetworkError;
    }
    if (!settings.loadFailures.empty()) {
        const AdFailure failure = settings.loadFailures.front();
        settings.loadFailures.pop_front();
        return failure;
    }
    // The draw lies in [0, 1), so a rate of 1 fills each time and a rate of 0 does not fill at
    // all. At a rate of 0.3 a draw of 0.29 fills and one of 0.3 does not.
    if (draw >= settings.fillRate) {
        return AdFailure::NoFill;
    }
    return std::nullopt;
}

// Removes the failure it returns, so it is to be called once per attempt to show.
std::optional<AdFailure> AdSimulation::TakeShowFailure(AdFormat format) {
    std::lock_guard lock(_mutex);
    auto& failures = _settings.Format(format).showFailures;
    if (failures.empty()) {
        return std::nullopt;
    }
    const AdFailure failure = failures.front();
    failures.pop_front();
    return failure;
}

double AdSimulation::LatencySeconds(AdFormat format) const {
    std::lock_guard lock(_mutex);
    return _settings.Format(format).latencySeconds;
}

double AdSimulation::RevenueUsd(AdFormat format) const {
    std::lock_guard lock(_mutex);
    return _settings.Format(format).revenueUsd;
}

std::string AdSimulation::Network(AdFormat format) const {
    std::lock_guard lock(_mutex);
    return _settings.Format(format).network;
}

// Ties the simulation to the current engine and does nothing if that is already done. It takes
// _mutex itself, so callers call it before locking.
void AdSimulation::EnsureHooked() {
    engine::Engine* live = engine::Engine::TryCurrent();
    if (live == nullptr) {
        throw std::logic_error(
            "The ad SDKs need a live Engine: make one before loading or showing ads.");
    }
    std::lock_guard lock(_mutex);
    if (_hook != 0 && _engineSerial == live->Serial()) {
        return;
    }
    // A new engine: whatever was due in the old one went with it.
    _jobs.clear();
    _showing.reset();
    _engineSerial = live->Serial();
    // Job times count from this clock, so it is set here for jobs scheduled before the first
    // hooked frame.
    _now = live->GetTime().unscaledTime;
    _hook = live->AddPhaseHook(engine::FramePhase::FrameStart, [this] { RunDueJobs(); });
}

// May be called from other threads: they only add to the queue, while hooking into the engine is
// left to the main thread.
void AdSimulation::Schedule(double seconds, std::function<void()> job) {
    if (std::this_thread::get_id() == MainThread()) {
        EnsureHooked();
    }
    std::lock_guard lock(_mutex);
    // _now is the time of the last frame start: with _now at 10.0 a delay of 0.5 is due at 10.5. A
    // delay of 0 still waits for the next RunDueJobs.
    _jobs.push_back({_now + std::max(0.0, seconds), _nextOrder++, std::move(job)});
}

double AdSimulation::Now() const {
    std::lock_guard lock(_mutex);
    return _now;
}

void AdSimulation::RunDueJobs() {
    // Due jobs are moved out under the lock and run after it is released, so a job can call
    // Schedule; what it adds runs in a later frame at the earliest.
    std::vector<Job> due;
    {
        std::lock_guard lock(_mutex);
        _now = engine::Time::UnscaledTime();
        // A small slack: frame times are sums of float steps.
        const double now = _now + 1e-9;
        // Waiting jobs move to the front and due ones to the tail, which is moved into due and
        // then erased.
        auto split = std::stable_partition(_jobs.begin(), _jobs.end(),
                                           [now](const Job& job) { return job.due > now; });
        due.assign(std::make_move_iterator(split), std::make_move_iterator(_jobs.end()));
        _jobs.erase(split, _jobs.end());
    }
    std::sort(due.begin(), due.end(), [](const Job& a, const Job& b) {
        // std::sort does not keep the order of equal elements, so jobs due at the same time are
        // told apart by their scheduling number.
        return a.due != b.due ? a.due < b.due : a.order < b.order;
    });
    for (Job& job : due) {
        // A job that throws a std::exception is logged and the jobs after it still run.
        try {
            job.work();
        } catch (const std::exception& error) {
            engine::Debug::LogException(error);
        }
    }
}

void AdSimulation::Record(AdInspector::Entry entry) {
    // A time of 0.0 means "not set" and is replaced by the current time; callers here pass 0.0 for
    // that.
    if (entry.time == 0.0) {
        entry.time = Now();
    }
    _inspector.Add(std::move(entry));
}

bool AdSimulation::ShowFullScreen(FullScreenShow show) {
    // Comes before the check of _showing, because hooking into a new engine clears a show left
    // over from the old one.
    EnsureHooked();
    double countdown = 0.0;
    {
        std::lock_guard lock(_mutex);
        if (_showing || _mode == AdsMode::Off) {
            // A refused show records no entry and calls none of its callbacks; the return value is
            // the only sign.
            return false;
        }
        countdown = _settings.countdownSeconds;
        _rewardGiven = false;
        // Copied, not moved, since show is still read below after the lock is released.
        _showing = show;
    }
    Record({0.0, show.sdk, show.format, AdInspector::Kind::Show, show.unit,
            show.placement.empty() ? "" : "placement=" + show.placement});
    TestAdOverlay::Install().Open(std::string(DisplayName(show.format)), countdown,
                                  show.format == AdFormat::Rewarded);
    // The ad covers the game as another activity would on a phone, and, as there, what the game
    // knows is saved when it is covered.
    engine::Engine& live = engine::Engine::Current();
    if (!live.IsApplicationPaused()) {
        live.SetApplicationPaused(true);
        engine::PlayerPrefs::Save();
    }
    return true;
}

bool AdSimulation::IsFullScreenShowing() const {
    std::lock_guard lock(_mutex);
    return _showing.has_value();
}

std::optional<AdFormat> AdSimulation::FullScreenFormat() const {
    std::lock_guard lock(_mutex);
    if (!_showing) {
        return std::nullopt;
    }
    return _showing->format;
}

void AdSimulation::CloseFullScreen() {
    // Takes the same path as the overlay's close event, so entry, resume and callback are the
    // same. With no ad showing it does nothing.
    OnOverlayClosed();
}

void AdSimulation::ClickFullScreen() {
    OnOverlayClicked();
}

void AdSimulation::FinishCountdown() {
    if (TestAdOverlay* overlay = TestAdOverlay::Find();
        overlay != nullptr && IsFullScreenShowing()) {
        // Only tells the overlay to finish; the reward is granted in OnOverlayCountdownEnded.
        overlay->FinishCountdown();
    }
}

void AdSimulation::OnOverlayClosed() {
    FullScreenShow closed;
    {
        std::lock_guard lock(_mutex);
        if (!_showing) {
            return;
        }
        closed = std::move(*_showing);
        // Cleared before the overlay is closed and onClosed runs: a second close event returns
        // early, so onClosed runs once per show, and onClosed can itself start the next ad.
        _showing.reset();
    }
    if (TestAdOverlay* overlay = TestAdOverlay::Find()) {
        overlay->Close();
    }
    Record({0.0, closed.sdk, closed.format, AdInspector::Kind::Close, closed.unit, ""});
    // As on a phone: the game is back in front before the ad says it was dismissed.
    if (engine::Engine* live = engine::Engine::TryCurrent()) {
        live->SetApplicationPaused(false);
    }
    if (closed.onClosed) {
        closed.onClosed();
    }
}

void AdSimulation::OnOverlayClicked() {
    std::function<void()> clicked;
    AdInspector::Entry entry;
    {
        std::lock_guard lock(_mutex);
        if (!_showing) {
            return;
        }
        // Copied because the callback may close the ad, which resets _showing. The ad stays up
        // after a click, so each click is recorded and reported.
        clicked = _showing->onClicked;
        entry = {0.0, _showing->sdk, _showing->format, AdInspector::Kind::Click, _showing->unit,
                 ""};
    }
    Record(std::move(entry));
    if (clicked) {
        clicked();
    }
}

void AdSimulation::OnOverlayCountdownEnded() {
    std::function<void()> rewarded;
    AdInspector::Entry entry;
    {
        std::lock_guard lock(_mutex);
        if (!_showing || _showing->format != AdFormat::Rewarded || _rewardGiven) {
            return;
        }
        // Set under the lock before the callback, so a repeated countdown event grants nothing
        // more; ShowFullScreen clears it for the next ad.
        _rewardGiven = true;
        rewarded = _showing->onRewarded;
        entry = {0.0, _showing->sdk, _showing->format, AdInspector::Kind::Reward, _showing->unit,
                 ""};
    }
    Record(std::move(entry));
    if (rewarded) {
        rewarded();
    }
}

}  // namespace services
