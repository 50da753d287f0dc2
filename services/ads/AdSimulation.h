#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "services/ads/AdFormat.h"
#include "services/ads/AdInspector.h"
#include "services/ads/AdSimSettings.h"

namespace services {

// The test-mode back end shared by the two simulated ad SDKs: the settings (fill, latency,
// injected failures, consent, revenue, countdown), the ads mode, the seeded fill draws, the
// timers that end loads, the full-screen test ad on screen with the application pause around
// it, and the inspector's record.
//
// Time: load latencies and the countdown run on the engine's unscaled time, read at the start
// of each frame (FrameStart), so under the virtual clock they are exact and fast. A job becomes
// due in the first frame whose unscaled time has reached its due time, and runs in that frame's
// FrameStart phase on the main thread, before the main-thread queue drains.
//
// Threads: settings, draws, the record and Schedule may be called from any thread; everything
// that touches the screen (ShowFullScreen and the step functions below it) is main thread only.
class AdSimulation {
  public:
    // What a full-screen test ad reports back; every call comes on the main thread.
    struct FullScreenShow {
        AdFormat format = AdFormat::Interstitial;
        std::string sdk;        // "mediation" or "mobile", for the record
        std::string unit;       // ad unit, for the record
        std::string placement;  // may be empty
        std::function<void()> onClicked;
        // Rewarded only: the countdown reached 0 while the ad was up.
        std::function<void()> onRewarded;
        // The player (or a test) closed the ad. The application pause has already been
        // lifted (false sent to every component) when this runs.
        std::function<void()> onClosed;
    };

    [[nodiscard]] static AdSimulation& Instance();
    // A fresh simulation with default settings, Test mode and nothing on screen (tests). The
    // answers still pending go with the old one: reset the two SDKs first, so none of them
    // waits for an answer that will not come.
    static void ResetInstance();

    // ---- mode and settings (any thread) ----
    [[nodiscard]] AdsMode Mode() const;
    [[nodiscard]] bool IsOff() const { return Mode() == AdsMode::Off; }
    void SetMode(AdsMode mode);
    // The app's start: the settings file `file` when given, else "ads.json" in the data
    // folder (when present). A malformed file is reported and the defaults are used.
    void LoadSettingsFromCommandLine(const std::filesystem::path& file);
    void ApplySettings(AdSimSettings settings);
    [[nodiscard]] AdSimSettings Settings() const;
    [[nodiscard]] AdServiceConfig Config() const;

    // Step-by-step changes of the settings (tests and the showcase).
    void SetFillRate(AdFormat format, double fillRate);
    void SetLatency(AdFormat format, double seconds);
    void InjectLoadFailure(AdFormat format, AdFailure failure);
    void InjectShowFailure(AdFormat format, AdFailure failure);
    void SetRevenue(AdFormat format, double usd);
    void SetNetwork(AdFormat format, std::string network);
    void SetCountdownSeconds(double seconds);
    void SetConsent(bool required, ConsentAnswer answer = ConsentAnswer::Consent);
    void SetConsentUpdateFails(bool fails);
    void SetStartFails(bool fails);

    // ---- used by the SDKs ----
    // Decides a load now: the network first (not reachable: NetworkError), then the next
    // injected failure, then the seeded fill draw (NoFill). Nothing: the load fills.
    [[nodiscard]] std::optional<AdFailure> DecideLoad(AdFormat format);
    // The next injected show failure of the format, if any (consumed).
    [[nodiscard]] std::optional<AdFailure> TakeShowFailure(AdFormat format);
    [[nodiscard]] double LatencySeconds(AdFormat format) const;
    [[nodiscard]] double RevenueUsd(AdFormat format) const;
    [[nodiscard]] std::string Network(AdFormat format) const;
    // Runs `job` on the main thread once `seconds` of unscaled time have passed (see the top).
    // Jobs of an engine that has gone are dropped. Any thread; needs a live Engine at the time
    // of the first call of each engine's life on the main thread.
    void Schedule(double seconds, std::function<void()> job);
    // Unscaled seconds of the current frame (as the jobs see it). Any thread.
    [[nodiscard]] double Now() const;
    AdInspector& Inspector() { return _inspector; }
    void Record(AdInspector::Entry entry);

    // ---- the full-screen test ad (main thread) ----
    // Draws the ad over the game on a top canvas and sends the application pause (true).
    // Returns false (and shows nothing) when another full-screen ad is up or the mode is Off.
    bool ShowFullScreen(FullScreenShow show);
    [[nodiscard]] bool IsFullScreenShowing() const;
    [[nodiscard]] std::optional<AdFormat> FullScreenFormat() const;
    // What the close control, the ad's body and the end of the countdown do, for tests that do
    // not tap. Each does nothing when no ad is up.
    void CloseFullScreen();
    void ClickFullScreen();
    void FinishCountdown();
    // Called by the overlay (main thread).
    void OnOverlayClosed();
    void OnOverlayClicked();
    void OnOverlayCountdownEnded();

    AdSimulation();
    ~AdSimulation();
    AdSimulation(const AdSimulation&) = delete;
    AdSimulation& operator=(const AdSimulation&) = delete;

  private:
    struct Job {
        double due = 0.0;
        std::uint64_t order = 0;
        std::function<void()> work;
    };

    void EnsureHooked();
    void RunDueJobs();

    mutable std::recursive_mutex _mutex;
    AdSimSettings _settings;
    AdsMode _mode = AdsMode::Test;
    std::mt19937_64 _random;
    AdInspector _inspector;
    std::vector<Job> _jobs;
    std::uint64_t _nextOrder = 0;
    std::uint64_t _engineSerial = 0;
    engine::PhaseHookId _hook = 0;
    double _now = 0.0;
    std::optional<FullScreenShow> _showing;
    bool _rewardGiven = false;
};

}  // namespace services
