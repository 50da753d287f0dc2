#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/ui/Event.h"

// One loaded app-open ad and its events. The events are raised on the main thread only
// (whoever feeds them from an SDK thread posts first).
struct AppOpenAd {
    engine::Event<> Opened;
    engine::Event<> ImpressionRecorded;
    // Paid impression: value in micro-units of `currency`.
    engine::Event<std::int64_t, std::string> Paid;
    engine::Event<> Closed;
    engine::Event<std::string> FailedToOpen;

    // Whatever the source must keep alive while the ad is in use (the SDK's ad).
    std::shared_ptr<const void> keepAlive;

    // Puts the ad on screen.
    std::function<void()> show;
    void Show() const {
        if (show) {
            show();
        }
    }
};

// Loads app-open ads for an ad unit. Load may be called on the main thread only; exactly one of
// the two handlers runs later, on the main thread.
class AppOpenAdSource {
  public:
    using Loaded = std::function<void(std::shared_ptr<AppOpenAd>)>;
    using Failed = std::function<void(const std::string& message)>;

    virtual ~AppOpenAdSource() = default;
    virtual void Load(const std::string& adUnitId, Loaded loaded, Failed failed) = 0;

    // The source the app-open manager uses: the mobile ads SDK, unless a test put another with
    // SetDefault (SetDefault(nullptr) puts the SDK back).
    [[nodiscard]] static std::shared_ptr<AppOpenAdSource> Default();
    static void SetDefault(std::shared_ptr<AppOpenAdSource> source);
};
