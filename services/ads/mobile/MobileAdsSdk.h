#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "services/ads/AdFormat.h"
#include "services/ads/mobile/MobileAdTypes.h"
#include "services/ads/mobile/MobileAdsWorker.h"
#include "services/ads/mobile/MobileConsentInfo.h"

namespace services {

// The simulated mobile ads SDK: consent, start with adapter statuses, and the app-open,
// interstitial and native ads (MobileAppOpenAd, MobileInterstitialAd, MobileNativeAdLoader).
//
// Threads. Like the real thing, it raises every callback and ad event on ITS OWN worker thread
// (not the main thread), unless SetRaiseEventsOnMainThread(true) asks it to post them to the
// main-thread queue instead. Handlers of worker-thread events must post to
// engine::MainThreadQueue before they touch game state. SDK calls may come from any thread;
// showing a full-screen ad and registering native views are main thread only.
//
// Determinism. Loads end after the format's latency of engine unscaled time: the answer becomes
// due in a frame's FrameStart phase on the main thread (AdSimulation), which hands the event to
// the worker. Under a stepped (virtual) clock the main thread then waits until the worker has
// raised it, so whatever the handlers post runs in that same frame's main-thread queue and a run
// repeats exactly. Under the real clock it does not wait.
class MobileAdsSdk {
  public:
    // Seconds after Start() until the start status is reported.
    static constexpr double StartSeconds = 0.3;

    [[nodiscard]] static MobileAdsSdk& Instance();
    static void ResetInstance();

    MobileAdsSdk();
    ~MobileAdsSdk();
    MobileAdsSdk(const MobileAdsSdk&) = delete;
    MobileAdsSdk& operator=(const MobileAdsSdk&) = delete;

    // Starts the SDK; `completion` gets the adapter statuses, or nothing when the start failed
    // (settings "startFails"). Later calls report again (each gets its own completion).
    void Start(std::function<void(std::optional<MobileStartStatus>)> completion);
    [[nodiscard]] bool IsStarted() const { return _started.load(); }

    void SetTestDeviceIds(std::vector<std::string> ids);
    [[nodiscard]] std::vector<std::string> TestDeviceIds() const;
    void SetRaiseEventsOnMainThread(bool onMainThread) { _onMainThread = onMainThread; }
    [[nodiscard]] bool RaisesEventsOnMainThread() const { return _onMainThread.load(); }

    // Consent information of the user (update, status, form, privacy options).
    [[nodiscard]] MobileConsentInfo& Consent() { return *_consent; }

    // ---- used by the ad types ----
    // Raises `event` as the SDK raises its events: on the worker (or posted to the main queue).
    // Under a stepped clock, when called on the main thread, waits until it has run.
    void Raise(std::function<void()> event);
    // Schedules `event` after `seconds` of unscaled time and then raises it as above.
    void RaiseAfter(double seconds, std::function<void()> event);
    // True on the SDK's worker thread.
    [[nodiscard]] bool IsWorkerThread() const;
    // Blocks until the worker has nothing to do (tests).
    void WaitIdle();
    [[nodiscard]] static MobileAdError LoadErrorFor(AdFailure failure);
    [[nodiscard]] static MobileAdError ShowErrorFor(AdFailure failure);
    // A fresh response for a fill of this format (ids count up, so runs repeat).
    [[nodiscard]] AdResponseDetails NextResponse(AdFormat format);
    // Numbers the native ads of this SDK's life (0, 1, ...), so each gets its own pictures.
    [[nodiscard]] int NextNativeIndex();
    // Answers a load of the format after its latency. `answer` runs on the main thread when
    // the load is decided (the error is empty on a fill), makes what it needs (textures are made
    // there) and returns the event to raise; an empty event raises nothing.
    using LoadAnswer = std::function<std::function<void()>(std::optional<MobileAdError>)>;
    void AnswerLoad(AdFormat format, const std::string& unit, LoadAnswer answer);
    // The load of a full-screen ad kind: `done` gets a fresh Ad of `format` or the error, on
    // the worker thread, after the format's latency.
    template <class Ad>
    void LoadFullScreen(AdFormat format, const std::string& unit,
                        typename Ad::LoadCompletion done) {
        AnswerLoad(format, unit,
                   [format, unit, done = std::move(done)](
                       std::optional<MobileAdError> error) -> std::function<void()> {
                       if (!done) {
                           return {};
                       }
                       if (error) {
                           return [done, error] { done(nullptr, error); };
                       }
                       auto ad = std::make_shared<Ad>(unit, Instance().NextResponse(format));
                       return [done, ad] { done(ad, std::nullopt); };
                   });
    }

  private:
    // Every delayed answer checks it: a reset SDK (tests) raises nothing more.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    std::thread::id _mainThread;
    std::unique_ptr<MobileConsentInfo> _consent;
    std::atomic<bool> _started{false};
    std::atomic<bool> _onMainThread{false};
    mutable std::mutex _mutex;
    std::vector<std::string> _testDeviceIds;
    std::uint64_t _responses = 0;
    int _nativeAds = 0;
    MobileAdsWorker _worker;  // last: joined before the state above goes
};

}  // namespace services
