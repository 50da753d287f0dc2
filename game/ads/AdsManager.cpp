#include "game/ads/AdsManager.h"

#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/RemoteConfigControl.h"

namespace {

constexpr const char* DoneAdsKey = "done_ads";
constexpr const char* NoAdsKey = "NoAds";

}  // namespace

void AdsManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
}

void AdsManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void AdsManager::ShowAdUnit(std::function<void()> actionDone, const std::string& position,
                            std::function<void()> hasAd, bool ignore_ads_intervalMrec,
                            bool ignore_ads_interval) {
    // No ad format is in place yet: every request continues at once, and hasAd (which runs only
    // just before an ad is shown) never runs.
    (void)hasAd;
    (void)ignore_ads_intervalMrec;
    (void)ignore_ads_interval;
    ++_adUnitRequests;
    _lastAdUnitPosition = position;
    OnAdUnitRequest.Invoke(position);
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    const bool interOn = config ? config->inter_ad_on_off : true;
    if (!isDebug && interOn) {
        forceAdsPosition = position;
    }
    if (actionDone) {
        actionDone();
    }
}

void AdsManager::ShowRewardVideo(std::function<void()> actionDone, const std::string& position) {
    // As in the debug configuration: the reward is granted at once.
    ++_rewardRequests;
    OnRewardRequest.Invoke(position);
    if (actionDone) {
        actionDone();
    }
}

void AdsManager::SetAdsInterval() {
    doneAdsInterval = false;
    if (_intervalRoutine) {
        StopCoroutine(_intervalRoutine);
    }
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    const int seconds = config ? config->inter_ad_capping_time : 25;
    _intervalRoutine = StartCoroutine(IntervalRoutine(static_cast<float>(seconds)));
}

engine::Routine AdsManager::IntervalRoutine(float seconds) {
    co_await engine::WaitForSeconds{seconds};
    doneAdsInterval = true;
}

void AdsManager::CheckResetAdsInterval() {
    if (isAdsShowing) {
        engine::Debug::Log("Reset AdsShowing");
        isAdsShowing = false;
        SetAdsInterval();
    }
}

void AdsManager::SetDone() {
    engine::PlayerPrefs::SetInt(DoneAdsKey, engine::PlayerPrefs::GetInt(DoneAdsKey, 0) + 1);
    (void)engine::PlayerPrefs::Save();
}

bool AdsManager::IsDone() const {
    return engine::PlayerPrefs::GetInt(DoneAdsKey, 0) > 0;
}

bool AdsManager::IsNoAds() const {
    return engine::PlayerPrefs::GetInt(NoAdsKey, 0) != 0;
}

bool AdsManager::CheckInternet() const {
    return engine::Application::InternetReachability() != engine::NetworkReachability::NotReachable;
}

void AdsManager::InitAds() {}

void AdsManager::InitAdmob() {
    if (AdmobNativeIntertitial* native = nativeIntertitial.Get()) {
        native->RequestNativeAds();
    }
}

void AdsManager::LogAdEvent(const std::string& evName, const std::string& placement,
                            const std::string& error) {
    if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
        analytics->LogAdsEvent(evName, placement, error);
    }
}

void AdsManager::ShowMrecCollap(bool isIgnoreCapping) {
    (void)isIgnoreCapping;
}

void AdsManager::HideMrecCollap(bool isHideMrec, bool isShowBanner) {
    (void)isHideMrec;
    (void)isShowBanner;
}

void AdsManager::ShowMRECsBottom(bool isHideBanner) {
    (void)isHideBanner;
}

void AdsManager::HideMRECs(bool isShowBanner) {
    (void)isShowBanner;
}
