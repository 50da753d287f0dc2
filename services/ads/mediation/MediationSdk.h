#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/ui/Event.h"
#include "services/ads/AdFormat.h"
#include "services/ads/mediation/MediatedAdInfo.h"

namespace services {

// The callbacks of one format of the mediation SDK. Banners and MRECs raise Loaded, LoadFailed,
// Clicked and RevenuePaid; interstitials also Displayed, DisplayFailed and Hidden; rewarded ads
// also Rewarded (raised before Hidden, at the end of the countdown). The first argument is
// the ad unit identifier. Raised on the MAIN thread (the SDK posts them to the main-thread
// queue), so handlers may touch game state directly.
struct MediatedAdEvents {
    engine::Event<const std::string&, const MediatedAdInfo&> Loaded;
    engine::Event<const std::string&, const MediatedAdError&> LoadFailed;
    engine::Event<const std::string&, const MediatedAdInfo&> Displayed;
    engine::Event<const std::string&, const MediatedAdError&, const MediatedAdInfo&> DisplayFailed;
    engine::Event<const std::string&, const MediatedAdInfo&> Clicked;
    engine::Event<const std::string&, const MediatedAdInfo&> Hidden;
    engine::Event<const std::string&, const MediatedAdInfo&> RevenuePaid;
    engine::Event<const std::string&, const MediatedReward&, const MediatedAdInfo&> Rewarded;
};

// The simulated ad mediation SDK: a banner and an MREC drawn as placeholders at their places,
// and interstitial and rewarded ads drawn as full-screen test ads (see AdSimulation). It must be
// started before it loads anything; loads answer after the format's latency with a fill or a
// failure taken from the settings. A full-screen ad pauses the application while it covers it
// (OnApplicationPause(true) when it shows; false when it closes, before Hidden).
//
// Sizes: a banner is 320 x 50 dp, an MREC 300 x 250 dp. Positions in dp have their origin at
// the top-left corner of the screen, y down. The screen is the game's reference canvas, 1080
// pixels wide; ScreenDensity() is 3 pixels per dp, so the screen is 360 dp wide (a common
// phone) and an MREC is 900 x 750 reference pixels.
//
// Main thread only. With the ads mode Off, loads still answer but no banner or MREC is drawn
// and no full-screen ad is shown (a show fails with -24 "Ad not ready").
class MediationSdk {
  public:
    static constexpr float Density = 3.0f;  // pixels per dp
    static constexpr engine::Vector2 BannerSizeDp{320.0f, 50.0f};
    static constexpr engine::Vector2 MrecSizeDp{300.0f, 250.0f};
    // Seconds after a start call until the SDK reports itself started.
    static constexpr double StartSeconds = 0.2;

    [[nodiscard]] static MediationSdk& Instance();
    static void ResetInstance();

    MediationSdk();
    ~MediationSdk();
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    // ---- start ----
    // Raised once when the SDK has started (main thread).
    engine::Event<> Initialized;
    // Starts the SDK with the SDK key of the build (AdServiceConfig); `completion` (may be
    // empty) runs after Initialized. A second call while started runs `completion` only.
    void Start(std::function<void()> completion = {});
    [[nodiscard]] bool IsStarted() const { return _started; }
    // Pixels of the reference canvas per dp.
    [[nodiscard]] float ScreenDensity() const { return Density; }
    // The screen in dp (360 wide; the height follows the screen's aspect).
    [[nodiscard]] engine::Vector2 ScreenSizeDp() const;

    // ---- callbacks per format (main thread) ----
    MediatedAdEvents BannerEvents;
    MediatedAdEvents MrecEvents;
    MediatedAdEvents InterstitialEvents;
    MediatedAdEvents RewardedEvents;

    // ---- banner and MREC ----
    // Creating starts a load; the view stays hidden until shown. Creating an existing unit
    // again only moves it.
    void CreateBanner(const std::string& unit, MediatedAdPosition position);
    void CreateBanner(const std::string& unit, engine::Vector2 topLeftDp);
    void SetBannerExtraParameter(const std::string& unit, const std::string& key,
                                 const std::string& value);
    void SetBannerBackgroundColor(const std::string& unit, engine::Color color);
    void UpdateBannerPosition(const std::string& unit, MediatedAdPosition position);
    void UpdateBannerPosition(const std::string& unit, engine::Vector2 topLeftDp);
    void ShowBanner(const std::string& unit);
    void HideBanner(const std::string& unit);
    void DestroyBanner(const std::string& unit);

    void CreateMrec(const std::string& unit, MediatedAdPosition position);
    void CreateMrec(const std::string& unit, engine::Vector2 topLeftDp);
    void UpdateMrecPosition(const std::string& unit, MediatedAdPosition position);
    void UpdateMrecPosition(const std::string& unit, engine::Vector2 topLeftDp);
    void ShowMrec(const std::string& unit);
    void HideMrec(const std::string& unit);
    void DestroyMrec(const std::string& unit);

    // ---- interstitial and rewarded ----
    void LoadInterstitial(const std::string& unit);
    [[nodiscard]] bool IsInterstitialReady(const std::string& unit) const;
    // Shows the loaded ad; with none ready DisplayFailed comes (-24 "Ad not ready").
    void ShowInterstitial(const std::string& unit, const std::string& placement = {});
    void LoadRewarded(const std::string& unit);
    [[nodiscard]] bool IsRewardedReady(const std::string& unit) const;
    void ShowRewarded(const std::string& unit, const std::string& placement = {});

    // ---- what is on screen (tests, the inspector) ----
    struct ViewState {
        bool exists = false;
        bool loaded = false;
        bool visible = false;  // asked to show and not hidden (drawn only when also loaded)
        engine::Vector2 topLeftDp;
        engine::Color background = engine::Color::Black();
        std::map<std::string, std::string> extraParameters;
    };
    [[nodiscard]] ViewState Banner(const std::string& unit) const;
    [[nodiscard]] ViewState Mrec(const std::string& unit) const;
    // The rectangle of the unit's banner (format Banner) or MREC in reference-canvas units
    // (origin bottom-left, y up), where it is drawn when shown; nothing for an unknown unit.
    [[nodiscard]] std::optional<engine::Rect> ViewRect(AdFormat format,
                                                       const std::string& unit) const;

    // The error the SDK gives for a failure kind.
    [[nodiscard]] static MediatedAdError ErrorFor(AdFailure failure);

  private:
    struct View {
        ViewState state;
        std::optional<MediatedAdPosition> position;  // fixed place, else state.topLeftDp
        bool paid = false;                           // revenue raised for this fill
        std::uint64_t loadSerial = 0;
    };
    struct FullScreen {
        bool loading = false;
        bool ready = false;
        std::uint64_t loadSerial = 0;
    };

    void CreateView(AdFormat format, const std::string& unit,
                    std::optional<MediatedAdPosition> position, engine::Vector2 topLeftDp);
    void MoveView(AdFormat format, const std::string& unit,
                  std::optional<MediatedAdPosition> position, engine::Vector2 topLeftDp);
    void SetViewVisible(AdFormat format, const std::string& unit, bool visible);
    void LoadView(AdFormat format, const std::string& unit);
    void LoadFullScreen(AdFormat format, const std::string& unit);
    void ShowFullScreen(AdFormat format, const std::string& unit, const std::string& placement);
    void RefreshPlaceholders();
    void Post(std::function<void()> work);
    [[nodiscard]] MediatedAdInfo InfoFor(AdFormat format, const std::string& unit,
                                         const std::string& placement, double revenue) const;
    [[nodiscard]] engine::Vector2 PositionDp(AdFormat format, const View& view) const;
    [[nodiscard]] engine::Rect CanvasRect(AdFormat format, const View& view) const;
    [[nodiscard]] std::map<std::string, View>& Views(AdFormat format);
    [[nodiscard]] const std::map<std::string, View>& Views(AdFormat format) const;
    [[nodiscard]] MediatedAdEvents& EventsFor(AdFormat format);

    // Every callback checks it: a reset SDK (tests) drops the answers of its old loads.
    std::shared_ptr<bool> _alive = std::make_shared<bool>(true);
    bool _started = false;
    bool _starting = false;
    std::vector<std::function<void()>> _startCompletions;
    std::map<std::string, View> _banners;
    std::map<std::string, View> _mrecs;
    std::map<std::string, FullScreen> _interstitials;
    std::map<std::string, FullScreen> _rewardeds;
    std::uint64_t _nextSerial = 0;
};

}  // namespace services
