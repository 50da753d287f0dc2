#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "services/ads/SdkEvent.h"
#include "services/ads/mobile/MobileAdTypes.h"

namespace services {

// One native ad of the mobile ads SDK: its assets for the game to draw in its own template,
// and the events of its life. The pictures (icon, main images, ad-choices logo) are simple
// deterministic drawings made when the ad loads; every headline says "Test Ad".
//
// Registering the views: the game tells the ad which of its objects show which asset. The first
// registration records the impression (ImpressionRecorded, then Paid). A tap on a registered
// object (or PerformClick) is a click: Clicked, then the ad's landing page opens (Opened), the
// application goes to the background for the settings' "landingSeconds" of real time
// (OnApplicationPause true, then false) and Closed follows once it is back.
//
// Events come on the SDK's worker thread (see MobileAdsSdk). Held by shared_ptr: the game and
// the SDK's pending events share it. Assets: any thread; registering views and PerformClick:
// main thread.
class MobileNativeAd : public std::enable_shared_from_this<MobileNativeAd> {
  public:
    struct Assets {
        std::string headline;
        std::string advertiser;
        std::string callToAction;
        engine::Texture icon;                 // may be empty for some ads
        std::vector<engine::Texture> images;  // main images, may be empty
        engine::Texture adChoicesLogo;
        std::optional<std::string> body;
        std::optional<std::string> store;
        std::optional<std::string> price;
    };

    MobileNativeAd(std::string unit, Assets assets, AdResponseDetails response);
    MobileNativeAd(const MobileNativeAd&) = delete;
    MobileNativeAd& operator=(const MobileNativeAd&) = delete;

    SdkEvent<const AdPaidValue&> Paid;
    SdkEvent<> ImpressionRecorded;
    SdkEvent<> Clicked;
    SdkEvent<> Opened;  // the landing page opened
    SdkEvent<> Closed;  // the landing page closed; the player is back

    [[nodiscard]] const std::string& Unit() const { return _unit; }
    [[nodiscard]] const AdResponseDetails& Response() const { return _response; }
    [[nodiscard]] const std::string& Headline() const { return _assets.headline; }
    [[nodiscard]] const std::string& Advertiser() const { return _assets.advertiser; }
    [[nodiscard]] const std::string& CallToAction() const { return _assets.callToAction; }
    [[nodiscard]] const engine::Texture& IconTexture() const { return _assets.icon; }
    [[nodiscard]] const std::vector<engine::Texture>& ImageTextures() const {
        return _assets.images;
    }
    [[nodiscard]] const engine::Texture& AdChoicesLogoTexture() const {
        return _assets.adChoicesLogo;
    }
    [[nodiscard]] const std::optional<std::string>& Body() const { return _assets.body; }
    [[nodiscard]] const std::optional<std::string>& Store() const { return _assets.store; }
    [[nodiscard]] const std::optional<std::string>& Price() const { return _assets.price; }

    // Each returns false when the object is gone. Main thread.
    bool RegisterIconView(engine::GameObject& view);
    bool RegisterImageView(engine::GameObject& view);
    bool RegisterAdChoicesView(engine::GameObject& view);
    bool RegisterHeadlineView(engine::GameObject& view);
    bool RegisterCallToActionView(engine::GameObject& view);
    bool RegisterAdvertiserView(engine::GameObject& view);
    [[nodiscard]] bool ImpressionDone() const;

    // What a tap on a registered view does. Main thread.
    void PerformClick();

  private:
    bool Register(engine::GameObject& view);

    const std::string _unit;
    const Assets _assets;
    const AdResponseDetails _response;
    mutable std::mutex _mutex;
    bool _impression = false;
    bool _onLandingPage = false;
};

}  // namespace services
