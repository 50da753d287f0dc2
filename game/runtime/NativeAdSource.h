#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/ui/Event.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Text.h"

namespace Kivo::Runtime {

// The views that show an ad's assets; the ad network counts impressions and clicks on them.
// Any may be empty.
struct NativeAdViews {
    engine::Ref<engine::Component> image;
    engine::Ref<engine::Component> icon;
    engine::Ref<engine::Component> adChoices;
    engine::Ref<engine::Component> headline;
    engine::Ref<engine::Component> callToAction;
    engine::Ref<engine::Component> advertiser;
};

// One loaded native ad as the game draws it: its assets and its events. The events are raised
// on the main thread only (whoever feeds them from an SDK thread posts first). Shared by every
// view and stock that holds it.
struct NativeAdContent {
    std::string headline;
    std::string advertiser;
    std::string callToAction;
    engine::Texture icon;           // may be empty
    engine::Texture adChoicesLogo;  // may be empty
    std::vector<engine::Texture> images;
    // Who served it, for the revenue report.
    std::string adapterClassName;
    std::string adSourceName;

    // Paid impression: value in micro-units of `currency`.
    engine::Event<std::int64_t, std::string> Paid;
    engine::Event<> Clicked;
    // The ad's landing page (or full-screen view) was closed.
    engine::Event<> Closed;

    // Whatever the source must keep alive while the ad is in use (the SDK's ad).
    std::shared_ptr<const void> keepAlive;

    // Hands the views to the network; empty when the source needs none.
    std::function<void(const NativeAdViews&)> registerViews;
    void RegisterViews(const NativeAdViews& views) const {
        if (registerViews) {
            registerViews(views);
        }
    }
};

// Loads native ads for an ad unit. Load may be called on the main thread only; exactly one of
// the two handlers runs later, on the main thread.
class NativeAdSource {
  public:
    using Loaded = std::function<void(std::shared_ptr<NativeAdContent>)>;
    using Failed = std::function<void(const std::string& message)>;

    virtual ~NativeAdSource() = default;
    virtual void Load(const std::string& adUnitId, Loaded loaded, Failed failed) = 0;

    // The source every loader uses unless given another: the mobile ads SDK. Tests replace it
    // with SetDefault and put back the SDK with SetDefault(nullptr).
    [[nodiscard]] static std::shared_ptr<NativeAdSource> Default();
    static void SetDefault(std::shared_ptr<NativeAdSource> source);
};

}  // namespace Kivo::Runtime
