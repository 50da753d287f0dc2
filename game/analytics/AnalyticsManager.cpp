/*
 * Turns calls from the game into named events for the analytics service, and paid impressions into
 * records for the attribution service as well. An event method builds its parameters and calls
 * Send, usually inside Guarded, which logs whatever is thrown. The revenue reports are static and
 * work without an instance. The component itself claims the single instance slot and drives the
 * flushing of both services, when due in Update and outright on pause, quit and destruction.
 * Events sent once per install are remembered as PlayerPrefs keys.
 */
#include "game/analytics/AnalyticsManager.h"

#include <charconv>
#include <exception>
#include <utility>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "services/analytics/AnalyticsService.h"
#include "services/attribution/AttributionService.h"

namespace {

using services::AnalyticsParameter;

// A failure to build or send an event is the logger's business, never the caller's.
template <class Work>
void Guarded(Work&& work, const char* what = "Analytics event not sent: ") {
    // The work runs at once, before Guarded returns, which is why callers may capture their
    // arguments by reference. The second handler is needed for thrown values that do not derive
    // from std::exception.
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& exception) {
        engine::Debug::LogError(std::string(what) + exception.what());
    } catch (...) {
        engine::Debug::LogError(std::string(what) + "unknown error");
    }
}

void Send(const std::string& name, std::vector<AnalyticsParameter> parameters = {}) {
    services::AnalyticsService::Instance().LogEvent(name, std::move(parameters));
}

AnalyticsParameter Text(const std::string& name, std::string value) {
    return {name, std::move(value)};
}

// Keeps the value numeric, unlike Text; the revenue reports use it for "value" so that amounts do
// not arrive as strings.
AnalyticsParameter Number(const std::string& name, double value) {
    return {name, value};
}

double FromMicros(std::int64_t micros) {
    // The cast comes before the division: 12500 micros give 0.0125, where integer division would
    // give 0.
    return static_cast<double>(micros) / 1000000.0;
}

// Shortest text that reads back as the same double: 0.0125, not 0.012500.
std::string ShortestText(double value) {
    // The shortest form of a double takes at most 24 characters, so 32 are enough. to_chars writes
    // no terminating zero, so the end pointer sets the length.
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

constexpr const char* ReportFailed = "Ad revenue not reported: ";

}  // namespace

void AnalyticsManager::Awake() {
    // The first instance keeps the slot. A later one destroys its whole game object and returns
    // before it can take the slot or be kept across scenes.
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
}

void AnalyticsManager::Update() {
    if (instance.Get() != this) {
        return;
    }
    // Real time keeps running at time scale 0, so flushing goes on while an ad frame has the game
    // frozen.
    const double now = engine::Time::RealtimeSinceStartup();
    services::AnalyticsService::Instance().FlushIfDue(now);
    services::AttributionService::Instance().FlushIfDue(now);
}

// Acts on entering the pause only; the call with false on resuming does nothing.
void AnalyticsManager::OnApplicationPause(bool paused) {
    // A phone may end a paused game without another word.
    if (paused && instance.Get() == this) {
        services::AnalyticsService::Instance().Flush();
        services::AttributionService::Instance().Flush();
    }
}

void AnalyticsManager::OnApplicationQuit() {
    if (instance.Get() == this) {
        services::AnalyticsService::Instance().Flush();
        services::AttributionService::Instance().Flush();
    }
}

void AnalyticsManager::OnDestroy() {
    // The test keeps a destroyed duplicate from emptying the slot of the live instance. After the
    // reset another component can claim it in Awake.
    if (instance.Get() == this) {
        services::AnalyticsService::Instance().Flush();
        services::AttributionService::Instance().Flush();
        instance.Reset();
    }
}

void AnalyticsManager::LogEventInGame(const std::string& eventName, const std::string& modeName,
                                      const std::string& selectValue) {
    Guarded([&] {
        // Written before sending, so the line is in the log even when Send throws.
        engine::Debug::LogError("====eventName: " + eventName + ", modeName: " + modeName +
                                "  selectValue:" + selectValue);
        Send(eventName, {Text(modeName, selectValue)});
    });
}

void AnalyticsManager::LogSelectMode(const std::string& selectValue) {
    Guarded([&] { Send("select_mode", {Text("mode", selectValue)}); });
}

void AnalyticsManager::LogClickBtnRecord() {
    Guarded([] { Send("Click_Record"); });
}

void AnalyticsManager::LogClickBtnRecordLeff24s() {
    Guarded([] { Send("Click_Record_DontEnough24s"); });
}

void AnalyticsManager::LogClickBtnRecordEnough24s() {
    Guarded([] { Send("Click_Record_Enough24s"); });
}

void AnalyticsManager::LogClickBtnRecordFull2Minutes() {
    Guarded([] { Send("Record_2minutes"); });
}

void AnalyticsManager::LogAdsEvent(const std::string& eventName, const std::string& placement,
                                   const std::string& error) {
    Guarded([&] {
        // Placement decides first: with placement "home" and no error, both parameters are sent
        // and "error" is empty.
        if (!placement.empty()) {
            Send(eventName, {Text("placement", placement), Text("error", error)});
        } else if (error.empty()) {
            Send(eventName, {Text("placement", std::string())});
        } else {
            Send(eventName);
        }
    });
}

void AnalyticsManager::LogPassTutorialEvent(const std::string& step) {
    Guarded([&] {
        // Only the presence of the key counts, so the stored 0 still means done. The key is
        // written after Send: if that throws, the step stays open and the next call tries again.
        if (engine::PlayerPrefs::HasKey(step)) {
            return;
        }
        Send("pass_tutorial", {Text("step", step)});
        engine::PlayerPrefs::SetInt(step, 0);
    });
}

void AnalyticsManager::LogNextStepEvent(int stepIndex, const std::string& charName) {
    Guarded([&] {
        // The key leaves out charName: once step 3 is logged for one character, step 3 is skipped
        // for the others too. LogPassTutorialEvent keeps its keys in the same store, so a tutorial
        // step named "step3" would share this one.
        const std::string key = "step" + std::to_string(stepIndex);
        if (engine::PlayerPrefs::HasKey(key)) {
            return;
        }
        Send("step_complete_" + charName, {Text("step", std::to_string(stepIndex))});
        engine::PlayerPrefs::SetInt(key, 0);
    });
}

void AnalyticsManager::LogClickEvent(const std::string& clickName) {
    Guarded([&] {
        Send("click_event", {Text("click", clickName)});
        // Nothing here reads this key back, so it does not limit the event. LogPassTutorialEvent
        // does test keys in the same store, so a click name equal to a tutorial step name would
        // mark that step as done.
        engine::PlayerPrefs::SetInt(clickName, 0);
    });
}

void AnalyticsManager::LogThemeHomeSelectEvent(const std::string& themeName) {
    Guarded([&] { Send("theme_home_select", {Text("theme", themeName)}); });
}

void AnalyticsManager::LogThemeTrendingSelectEvent(const std::string& themeName) {
    Guarded([&] {
        engine::Debug::LogError("SELECT TREND " + themeName);
        // This is a different event from the "select_mode" of LogSelectMode, though both carry a
        // "mode" parameter.
        Send("mode_select", {Text("mode", themeName)});
    });
}

void AnalyticsManager::LogItemSelectEvent(const std::string& itemName, const std::string& type) {
    // The type becomes part of the event name, so each type is an event of its own: "hat" gives
    // "item_hat_select".
    Guarded([&] { Send("item_" + type + "_select", {Text("item", itemName)}); });
}

void AnalyticsManager::LogCountSelectEvent(const std::string& eventName) {
    Guarded([&] { Send(eventName); });
}

void AnalyticsManager::LogWinLose(const std::string& selectValue) {
    // The argument is the event name itself and no parameter goes with it, so callers must pass a
    // name the analytics service accepts.
    Guarded([&] { Send(selectValue); });
}

void AnalyticsManager::LogSelectTheme(const std::string& selectValue) {
    Guarded([&] { Send("theme_" + selectValue); });
}

void AnalyticsManager::LogClickRatItem() {
    Guarded([] { Send("select_sound_rat"); });
}

void AnalyticsManager::LogLevelStartEvent(int level) {
    // The level travels as text, 7 as "7", like the other level events, which differ only in their
    // names.
    Guarded([&] { Send("level_start", {Text("level", std::to_string(level))}); });
}

void AnalyticsManager::LogLevelSelectEvent(int level) {
    Guarded([&] {
        engine::Debug::LogError("===== LEVEL SELECT " + std::to_string(level));
        Send("level_select", {Text("level", std::to_string(level))});
    });
}

void AnalyticsManager::LogLevelCompletedEvent(int level) {
    Guarded([&] { Send("level_completed", {Text("level", std::to_string(level))}); });
}

void AnalyticsManager::LogLevelFailedEvent(int level) {
    Guarded([&] { Send("level_failed", {Text("level", std::to_string(level))}); });
}

void AnalyticsManager::LogCharSelectEvent(const std::string& charName) {
    Guarded([&] { Send("char_select", {Text("char", charName)}); });
}

// These five let a failure reach the caller.
void AnalyticsManager::LogSelectSkin(const std::string& vapeType, int vapeIndex) {
    // No Guarded here, so a caller that must carry on after a failed send has to catch it. Type
    // "pod" with index 2 gives "pod_2".
    Send("select_skin", {Text("skin", vapeType + "_" + std::to_string(vapeIndex))});
}

void AnalyticsManager::LogTrickSelect(int trickIndex) {
    Send("select_trick", {Text("trick", std::to_string(trickIndex))});
}

void AnalyticsManager::LogBackgroundSelect(int backgroundIndex) {
    Send("select_background", {Text("background", std::to_string(backgroundIndex))});
}

void AnalyticsManager::LogJuiceSelect(int juiceIndex) {
    Send("select_juice", {Text("juice", std::to_string(juiceIndex))});
}

void AnalyticsManager::LogBeatSelect(int themeIndex, int beatIndex) {
    Send("select_beat",
         {Text("themeId", std::to_string(themeIndex)), Text("beatId", std::to_string(beatIndex))});
}

void AnalyticsManager::LogWeaponSelectedEvent(const std::string& evName,
                                              const std::string& gunName) {
    Guarded([&] { Send(evName, {Text("gun_name", gunName)}); });
}

void AnalyticsManager::ReportMediatedAdRevenue(const MediatedAdImpression& impression) {
    Guarded(
        [&] {
            // The analytics event goes first and shares one guard with the attribution calls
            // below, so the order decides what is lost when one of them throws.
            Send("ad_impression",
                 {Text("ad_platform", "AppLovin"), Text("ad_source", impression.networkName),
                  Text("ad_unit_name", impression.adUnitIdentifier),
                  Text("ad_format", impression.adFormat), Number("value", impression.revenue),
                  Text("currency", "USD")});
            auto& attribution = services::AttributionService::Instance();
            // The braces fill the record by position: source, amount, currency, network, ad unit,
            // placement.
            attribution.TrackAdRevenue({"applovin_max_sdk", impression.revenue, "USD",
                                        impression.networkName, impression.adUnitIdentifier,
                                        impression.placement});
            // The match is exact and case-sensitive. Such an impression is reported a third time,
            // as an attribution event carrying the same amount, after the ad_impression event and
            // the revenue record.
            if (impression.networkName == "Pangle") {
                engine::Debug::LogError("===== PANGLE " + impression.adUnitIdentifier);
                attribution.TrackEvent({attribution.RevenueEventToken(), impression.revenue, "USD",
                                        impression.adUnitIdentifier});
            }
        },
        ReportFailed);
}

void AnalyticsManager::ReportAppOpenAdRevenue(std::int64_t valueMicros,
                                              const std::string& currencyCode, bool holdsAd) {
    Guarded(
        [&] {
            const double value = FromMicros(valueMicros);
            // holdsAd guards only the analytics event; the attribution call stays outside the
            // branch so that it runs either way.
            if (holdsAd) {
                Send("ad_impression", {Text("ad_platform", "AppLovin"), Text("ad_format", "AOA"),
                                       Number("value", value), Text("currency", "USD")});
            }
            // The three empty strings stand where ReportMediatedAdRevenue passes network, ad unit
            // and placement.
            services::AttributionService::Instance().TrackAdRevenue(
                {"admob_sdk", value, currencyCode, "", "", ""});
        },
        ReportFailed);
}

void AnalyticsManager::ReportDirectInterstitialRevenue(std::int64_t valueMicros) {
    Guarded(
        [&] {
            // The parameter texts are data for the receiving side, spelling included: a changed
            // "ad_format" would count as a separate format there.
            Send("ad_impression",
                 {Text("ad_platform", "Admob"), Text("ad_format", "intertitial"),
                  Number("value", FromMicros(valueMicros)), Text("currency", "USD")});
        },
        ReportFailed);
}

void AnalyticsManager::ReportNativeBannerRevenue(const NativeBannerImpression& impression) {
    Guarded(
        [&] {
            // Converted once and used for both reports, so they carry the same amount: 2500000
            // micros become 2.5. NativeBanner fills the struct and sets valueMicros anew for each
            // payment.
            const double value = FromMicros(impression.valueMicros);
            Send("ad_impression",
                 {Text("ad_platform", impression.adapterClassName),
                  Text("ad_source", impression.adSourceName),
                  Text("ad_unit_name", impression.adUnitPath), Text("ad_format", "NATIVE_BANNER"),
                  Number("value", value), Text("currency", "USD")});
            services::AttributionService::Instance().TrackAdRevenue(
                {"admob_sdk", value, "USD", "", "", ""});
        },
        ReportFailed);
}

void AnalyticsManager::ReportNativeInterstitialRevenue(std::int64_t valueMicros) {
    Guarded(
        [&] {
            // Neither service is called, so these amounts are missing from the analytics and
            // attribution totals. A payment of 12500 micros is logged as 0.0125.
            engine::Debug::LogError("native revenue: " + ShortestText(FromMicros(valueMicros)));
        },
        ReportFailed);
}
