/*
 * Carries the ad settings from the preference cache into public fields, offers them to the remote
 * service as defaults, and overwrites them with the service's values once a fetch succeeds.
 * InitializeFirebase has to load the cache before it registers the defaults, so that a key without
 * a remote value falls back to the last cached one. FetchDataAsync leads to FetchComplete, which
 * on success goes through RefrectProperties to SaveData. The key strings are repeated in the
 * default table, the reader, the writer and the loader, and must stay identical in all four.
 */
#include "game/analytics/RemoteConfigControl.h"

#include <chrono>
#include <cmath>
#include <ctime>
#include <limits>
#include <map>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/analytics/AdConfig.h"
#include "services/remote_config/RemoteConfigService.h"

namespace {

using engine::PlayerPrefs;

// "2026-12-22 21:30:00 UTC"
std::string FormatUtc(engine::UtcTime time) {
    // Reuses the duration since the epoch as a system_clock time, which is right as long as both
    // clocks count from the same epoch. Fractions of a second are dropped.
    const std::time_t seconds =
        std::chrono::system_clock::to_time_t(std::chrono::time_point_cast<std::chrono::seconds>(
            std::chrono::system_clock::time_point(time.time_since_epoch())));
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    // With a four-digit year the text takes 23 characters plus the terminator, so it fits.
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S UTC", &parts);
    return text;
}

// Toward zero, kept inside int: an out-of-range or NaN remote number must not be undefined.
int TruncateToInt(double value) {
    // NaN fails both range comparisons below and would reach the cast, so it is caught first.
    if (std::isnan(value)) {
        return 0;
    }
    const double truncated = std::trunc(value);
    // The comparison is made in double, before the cast, because casting a value outside int is
    // undefined. 3e9 gives 2147483647, -3e9 gives -2147483648 and -2.9 gives -2.
    if (truncated >= static_cast<double>(std::numeric_limits<int>::max())) {
        return std::numeric_limits<int>::max();
    }
    if (truncated <= static_cast<double>(std::numeric_limits<int>::min())) {
        return std::numeric_limits<int>::min();
    }
    return static_cast<int>(truncated);
}

// The ad switches and the rating switch are on only for a stored 1.
bool ReadStrictBool(const char* key, bool cachedDefault) {
    // A stored 2 reads as off here but as on in ReadLooseBool. The default matters just when the
    // key is absent.
    return PlayerPrefs::GetInt(key, cachedDefault ? 1 : 0) == 1;
}
// ads_on_off and toast_on_off are on for anything but 0.
bool ReadLooseBool(const char* key, bool cachedDefault) {
    return PlayerPrefs::GetInt(key, cachedDefault ? 1 : 0) != 0;
}
void WriteBool(const char* key, bool value) {
    PlayerPrefs::SetInt(key, value ? 1 : 0);
}

}  // namespace

// The ids come from AdConfig here, so they are filled in even before LoadData has run.
RemoteConfigControl::RemoteConfigControl()
    : open_ad_id(AdConfig::OpenAdId),
      native_ad_id(AdConfig::NativeAdId),
      intertitial_ad_id(AdConfig::IntertitialAdId),
      mrec_ad_id(AdConfig::MrecAdId) {}

void RemoteConfigControl::Awake() {
    instance = this;
    // Placed in the loading scene, read in the game scene.
    GetGameObject().DontDestroyOnLoad();
}

void RemoteConfigControl::OnDestroy() {
    // An older instance going away must not clear the reference after a newer one has taken it in
    // Awake.
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void RemoteConfigControl::InitializeFirebase() {
    // The table below copies the fields as they stand after this call: with inter_ad_capping_time
    // cached as 30, the service is given 30 and not the built-in 12.
    LoadData();
    std::map<std::string, services::RemoteDefault> defaults;
    defaults["open_ad_on_off"] = open_ad_on_off;
    defaults["inter_ad_on_off"] = inter_ad_on_off;
    defaults["banner_ad_on_off"] = banner_ad_on_off;
    defaults["mrec_ad_on_off"] = mrec_ad_on_off;
    defaults["native_ad_on_off"] = native_ad_on_off;
    defaults["mrec_collap_ad_on_off"] = mrec_collap_ad_on_off;
    defaults["rate_on_off"] = rate_on_off;
    defaults["open_ad_id"] = open_ad_id;
    defaults["native_ad_id"] = native_ad_id;
    defaults["intertitial_ad_id"] = intertitial_ad_id;
    defaults["mrec_ad_id"] = mrec_ad_id;
    // The explicit std::int64_t settles which kind of default a whole number becomes, instead of
    // leaving that to an implicit conversion from int.
    defaults["time_load_startapp"] = std::int64_t{time_load_startapp};
    defaults["inter_ad_capping_time"] = std::int64_t{inter_ad_capping_time};
    defaults["open_ad_capping_time"] = std::int64_t{open_ad_capping_time};
    defaults["mrec_ad_capping_time"] = std::int64_t{mrec_ad_capping_time};
    defaults["mrec_collap_life_time"] = std::int64_t{mrec_collap_life_time};
    defaults["time_refresh_native_ads"] = std::int64_t{time_refresh_native_ads};
    defaults["level_show_rate"] = std::int64_t{level_show_rate};
    defaults["ads_on_off"] = ads_on_off;
    // The table leaves out collap_on_off, reload_time and toast_on_off, which RefrectProperties
    // does not read either. They live in the preferences alone.
    services::RemoteConfigService::Instance().SetDefaults(defaults);
    engine::Debug::Log("RemoteConfig configured and ready!");
    FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
    engine::Debug::Log("Fetching data...");
    // A cache age of zero asks for fresh values on each call instead of accepting an earlier
    // fetch. Calling this often can therefore end in the Throttled case of FetchComplete.
    auto task = services::RemoteConfigService::Instance().FetchAsync(std::chrono::seconds{0});
    // Lets the callback notice that this component was destroyed while the fetch ran. In that case
    // no field is touched and OnFetchDone is not raised.
    engine::Ref<RemoteConfigControl> self(this);
    task.ContinueWithOnMainThread([self](const services::ServiceTask<bool>& done) {
        if (RemoteConfigControl* live = self.Get()) {
            live->FetchComplete(done);
        }
    });
}

void RemoteConfigControl::FetchComplete(const services::ServiceTask<bool>& task) {
    // The task's outcome is just logged; what is done next depends on the service's own status
    // below. Canceled and faulted are tested before done, so success is logged when neither holds.
    if (task.IsCanceled()) {
        engine::Debug::Log("Fetch canceled.");
    } else if (task.IsFaulted()) {
        engine::Debug::Log("Fetch encountered an error.");
    } else if (task.IsDone()) {
        engine::Debug::Log("Fetch completed successfully!");
    }

    auto& service = services::RemoteConfigService::Instance();
    const services::LastFetchInfo info = service.Info();
    // Pending and Failure leave the fields and the cache as they are, so readers go on with the
    // values they already had.
    switch (info.status) {
        case services::LastFetchStatus::Pending:
            engine::Debug::Log("Latest Fetch call still pending.");
            break;
        case services::LastFetchStatus::Failure:
            if (info.reason == services::FetchFailureReason::Throttled) {
                engine::Debug::Log("Fetch throttled until " + FormatUtc(info.throttledEndTime));
            } else if (info.reason == services::FetchFailureReason::Error) {
                engine::Debug::Log("Fetch failed for unknown reason");
            }
            break;
        case services::LastFetchStatus::Success:
            (void)service.ActivateAsync();
            engine::Debug::Log("Remote data loaded and ready (last fetch time " +
                               FormatUtc(info.fetchTime) + ").");
            RefrectProperties();
            break;
    }
    // Raised last, after a successful fetch has assigned the fields, so a listener can read them
    // directly.
    OnFetchDone.Invoke();
}

void RemoteConfigControl::RefrectProperties() {
    auto& service = services::RemoteConfigService::Instance();
    auto boolean = [&](const char* key) { return service.GetValue(key).BooleanValue(); };
    auto text = [&](const char* key) { return service.GetValue(key).StringValue(); };
    // Numbers are read as double and cut toward zero, so a remote 12.7 becomes 12 and a huge value
    // stops at the int limit.
    auto whole = [&](const char* key) {
        return TruncateToInt(service.GetValue(key).DoubleValue());
    };

    open_ad_on_off = boolean("open_ad_on_off");
    inter_ad_on_off = boolean("inter_ad_on_off");
    mrec_ad_on_off = boolean("mrec_ad_on_off");
    banner_ad_on_off = boolean("banner_ad_on_off");
    native_ad_on_off = boolean("native_ad_on_off");
    mrec_collap_ad_on_off = boolean("mrec_collap_ad_on_off");
    rate_on_off = boolean("rate_on_off");
    open_ad_id = text("open_ad_id");
    intertitial_ad_id = text("intertitial_ad_id");
    native_ad_id = text("native_ad_id");
    mrec_ad_id = text("mrec_ad_id");
    time_load_startapp = whole("time_load_startapp");
    inter_ad_capping_time = whole("inter_ad_capping_time");
    mrec_ad_capping_time = whole("mrec_ad_capping_time");
    open_ad_capping_time = whole("open_ad_capping_time");
    mrec_collap_life_time = whole("mrec_collap_life_time");
    time_refresh_native_ads = whole("time_refresh_native_ads");
    level_show_rate = whole("level_show_rate");
    ads_on_off = boolean("ads_on_off");

    engine::Debug::LogError(std::string("===== OPEN AD ") + (open_ad_on_off ? "True" : "False"));
    // The values also go to the preferences, where the next LoadData picks them up and offers them
    // as defaults.
    SaveData();
}

// A new setting needs its key here and in LoadData, with the same type on both sides. Bools are
// written as 1 or 0, which the strict and the loose reader understand alike.
void RemoteConfigControl::SaveData() {
    WriteBool("open_ad_on_off", open_ad_on_off);
    WriteBool("inter_ad_on_off", inter_ad_on_off);
    WriteBool("banner_ad_on_off", banner_ad_on_off);
    WriteBool("mrec_ad_on_off", mrec_ad_on_off);
    WriteBool("native_ad_on_off", native_ad_on_off);
    WriteBool("mrec_collap_ad_on_off", mrec_collap_ad_on_off);
    WriteBool("rate_on_off", rate_on_off);
    PlayerPrefs::SetString("open_ad_id", open_ad_id);
    PlayerPrefs::SetString("native_ad_id", native_ad_id);
    PlayerPrefs::SetString("intertitial_ad_id", intertitial_ad_id);
    PlayerPrefs::SetString("mrec_ad_id", mrec_ad_id);
    PlayerPrefs::SetInt("time_load_startapp", time_load_startapp);
    PlayerPrefs::SetInt("inter_ad_capping_time", inter_ad_capping_time);
    PlayerPrefs::SetInt("open_ad_capping_time", open_ad_capping_time);
    PlayerPrefs::SetInt("mrec_ad_capping_time", mrec_ad_capping_time);
    PlayerPrefs::SetInt("mrec_collap_life_time", mrec_collap_life_time);
    PlayerPrefs::SetInt("time_refresh_native_ads", time_refresh_native_ads);
    PlayerPrefs::SetInt("level_show_rate", level_show_rate);
    WriteBool("ads_on_off", ads_on_off);
    // Kept as an int and not reduced to 1 or 0, so whatever number was loaded is written back
    // unchanged.
    PlayerPrefs::SetInt("collap_on_off", collap_on_off);
    PlayerPrefs::SetInt("reload_time", reload_time);
    WriteBool("toast_on_off", toast_on_off);
}

// Assigns every field, so for an absent key the default given here replaces the header's initial
// value. With an empty store, inter_ad_capping_time goes from 25 to 12 and ads_on_off from false
// to true.
void RemoteConfigControl::LoadData() {
    open_ad_on_off = ReadStrictBool("open_ad_on_off", true);
    inter_ad_on_off = ReadStrictBool("inter_ad_on_off", true);
    banner_ad_on_off = ReadStrictBool("banner_ad_on_off", true);
    mrec_ad_on_off = ReadStrictBool("mrec_ad_on_off", true);
    native_ad_on_off = ReadStrictBool("native_ad_on_off", true);
    mrec_collap_ad_on_off = ReadStrictBool("mrec_collap_ad_on_off", true);
    rate_on_off = ReadStrictBool("rate_on_off", false);
    // A stored id wins over the AdConfig constant, so changing the constant has no effect on a
    // device that has already cached an id under this key.
    open_ad_id = PlayerPrefs::GetString("open_ad_id", AdConfig::OpenAdId);
    native_ad_id = PlayerPrefs::GetString("native_ad_id", AdConfig::NativeAdId);
    intertitial_ad_id = PlayerPrefs::GetString("intertitial_ad_id", AdConfig::IntertitialAdId);
    mrec_ad_id = PlayerPrefs::GetString("mrec_ad_id", AdConfig::MrecAdId);
    time_load_startapp = PlayerPrefs::GetInt("time_load_startapp", 10);
    inter_ad_capping_time = PlayerPrefs::GetInt("inter_ad_capping_time", 12);
    open_ad_capping_time = PlayerPrefs::GetInt("open_ad_capping_time", 25);
    mrec_ad_capping_time = PlayerPrefs::GetInt("mrec_ad_capping_time", 15);
    mrec_collap_life_time = PlayerPrefs::GetInt("mrec_collap_life_time", 6);
    time_refresh_native_ads = PlayerPrefs::GetInt("time_refresh_native_ads", 25);
    level_show_rate = PlayerPrefs::GetInt("level_show_rate", 5);
    ads_on_off = ReadLooseBool("ads_on_off", true);
    collap_on_off = PlayerPrefs::GetInt("collap_on_off", 1);
    reload_time = PlayerPrefs::GetInt("reload_time", 15);
    toast_on_off = ReadLooseBool("toast_on_off", true);
}
