#pragma once

#include <cstdint>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// One paid impression of a mediated format (banner, MREC, interstitial, rewarded), as the
// mediation SDK reports it. Revenue in US dollars.
struct MediatedAdImpression {
    std::string networkName;
    std::string adUnitIdentifier;
    std::string adFormat;
    double revenue = 0.0;
    std::string placement;
};

// One paid impression of a native banner view of the mobile ads SDK. Value in micro-units of
// US dollars.
struct NativeBannerImpression {
    std::string adapterClassName;
    std::string adSourceName;
    std::string adUnitPath;
    std::int64_t valueMicros = 0;
};

// The one logger of gameplay and ad events, handed to the analytics service, and of the ad
// revenue reports, which also go to the attribution service. Every operation catches what goes
// wrong while building or sending and logs it at error level, except LogSelectSkin,
// LogTrickSelect, LogBackgroundSelect, LogJuiceSelect and LogBeatSelect, which let it reach the
// caller. Whole numbers in parameters are sent as their decimal text. It also flushes the
// services' files every few seconds of real time and when the application pauses or quits.
// One instance, kept across scene loads; may be absent. Main thread only.
class AnalyticsManager : public engine::Component {
  public:
    static inline engine::Ref<AnalyticsManager> instance;

    // Event `eventName` with one parameter named `modeName` holding `selectValue`.
    void LogEventInGame(const std::string& eventName, const std::string& modeName,
                        const std::string& selectValue);
    // "select_mode" with "mode" = selectValue.
    void LogSelectMode(const std::string& selectValue);
    void LogClickBtnRecord();
    void LogClickBtnRecordLeff24s();
    void LogClickBtnRecordEnough24s();
    void LogClickBtnRecordFull2Minutes();
    // Ad events: "placement" and "error" when placement is not empty; one empty "placement"
    // when both are empty; no parameters when only the error is set.
    void LogAdsEvent(const std::string& eventName, const std::string& placement,
                     const std::string& error);
    // Once per install: skipped while a preference key named `step` exists, which it then
    // stores (int 0).
    void LogPassTutorialEvent(const std::string& step);
    // "step_complete_" + charName, once per install through the key "step" + stepIndex.
    void LogNextStepEvent(int stepIndex, const std::string& charName);
    // Sent every time; stores int 0 under the key `clickName` afterwards.
    void LogClickEvent(const std::string& clickName);
    void LogThemeHomeSelectEvent(const std::string& themeName);
    // "mode_select" with "mode" = themeName.
    void LogThemeTrendingSelectEvent(const std::string& themeName);
    // "item_" + type + "_select" with "item" = itemName.
    void LogItemSelectEvent(const std::string& itemName, const std::string& type);
    void LogCountSelectEvent(const std::string& eventName);
    void LogWinLose(const std::string& selectValue);
    // "theme_" + selectValue.
    void LogSelectTheme(const std::string& selectValue);
    void LogClickRatItem();
    void LogLevelStartEvent(int level);
    void LogLevelSelectEvent(int level);
    void LogLevelCompletedEvent(int level);
    void LogLevelFailedEvent(int level);
    void LogCharSelectEvent(const std::string& charName);
    // "skin" = vapeType + "_" + vapeIndex.
    void LogSelectSkin(const std::string& vapeType, int vapeIndex);
    void LogTrickSelect(int trickIndex);
    void LogBackgroundSelect(int backgroundIndex);
    void LogJuiceSelect(int juiceIndex);
    void LogBeatSelect(int themeIndex, int beatIndex);
    void LogWeaponSelectedEvent(const std::string& evName, const std::string& gunName);

    // Ad revenue reports, one per paid impression, called by the ad formats. Each catches and
    // logs its failures; a failed analytics event stops the attribution record of the report.
    // Mediated formats: "ad_impression" and an ad-revenue record; from the network "Pangle"
    // also the revenue event of the attribution service.
    static void ReportMediatedAdRevenue(const MediatedAdImpression& impression);
    // App-open: "ad_impression" only while the app-open manager still holds its ad
    // (`holdsAd`); the attribution record in any case, in the reported currency.
    static void ReportAppOpenAdRevenue(std::int64_t valueMicros, const std::string& currencyCode,
                                       bool holdsAd);
    // Direct interstitial: "ad_impression" only.
    static void ReportDirectInterstitialRevenue(std::int64_t valueMicros);
    // Native banner view: "ad_impression" and an ad-revenue record.
    static void ReportNativeBannerRevenue(const NativeBannerImpression& impression);
    // Native interstitial and the load-once native view: only a line in the log.
    static void ReportNativeInterstitialRevenue(std::int64_t valueMicros);

  protected:
    void Awake() override;
    void Update() override;
    void OnApplicationPause(bool paused) override;
    void OnApplicationQuit() override;
    void OnDestroy() override;
};
