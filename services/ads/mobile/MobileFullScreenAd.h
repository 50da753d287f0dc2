#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "services/ads/AdFormat.h"
#include "services/ads/SdkEvent.h"
#include "services/ads/mobile/MobileAdTypes.h"

namespace services {

// A loaded full-screen ad of the mobile ads SDK (app-open or interstitial). It can be shown
// once: Show() draws the test ad over the game and pauses the application; closing it lifts
// the pause (OnApplicationPause(false)) and then raises Closed. Events come on the SDK's worker
// thread (see MobileAdsSdk): Opened, ImpressionRecorded and Paid when it shows (in that order),
// Clicked when the player taps the ad, Closed when it is dismissed, FailedToOpen instead of all
// of them when it cannot show. Held by shared_ptr: the game and the SDK's pending events share
// it. Show and Destroy: main thread; the rest: any thread.
class MobileFullScreenAd : public std::enable_shared_from_this<MobileFullScreenAd> {
  public:
    virtual ~MobileFullScreenAd() = default;
    MobileFullScreenAd(const MobileFullScreenAd&) = delete;
    MobileFullScreenAd& operator=(const MobileFullScreenAd&) = delete;

    SdkEvent<const AdPaidValue&> Paid;
    SdkEvent<> ImpressionRecorded;
    SdkEvent<> Clicked;
    SdkEvent<> Opened;
    SdkEvent<> Closed;
    SdkEvent<const MobileAdError&> FailedToOpen;

    [[nodiscard]] AdFormat Format() const { return _format; }
    [[nodiscard]] const std::string& Unit() const { return _unit; }
    [[nodiscard]] const AdResponseDetails& Response() const { return _response; }
    // Loaded, not shown yet and not destroyed.
    [[nodiscard]] bool CanShow() const;
    void Show();
    // Releases the ad; it can no longer show.
    void Destroy();

  protected:
    MobileFullScreenAd(AdFormat format, std::string unit, AdResponseDetails response);

  private:
    void Fail(const MobileAdError& error);

    const AdFormat _format;
    const std::string _unit;
    const AdResponseDetails _response;
    mutable std::mutex _mutex;
    bool _shown = false;
    bool _destroyed = false;
};

}  // namespace services
