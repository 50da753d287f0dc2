#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Event.h"
#include "services/remote_config/ServiceTask.h"

// Holds every ad switch, capping time (seconds) and ad unit id the game reads, kept in step with
// the remote configuration service and cached in the preferences under the bare key names.
// Readers read the public fields at the moment of use and never wait. Main thread only; the
// service's answers are brought to the main thread before they touch a field.
class RemoteConfigControl : public engine::Component {
  public:
    // The live instance, set when the component is created.
    static inline engine::Ref<RemoteConfigControl> instance;

    // Raised after every completed fetch attempt, successful or not.
    engine::Event<> OnFetchDone;

    // One field per key; these are the values before the cache is loaded.
    bool open_ad_on_off = true;
    bool inter_ad_on_off = true;
    bool banner_ad_on_off = true;
    bool mrec_ad_on_off = true;
    bool native_ad_on_off = true;
    bool mrec_collap_ad_on_off = true;
    bool rate_on_off = false;
    std::string open_ad_id;
    std::string native_ad_id;
    std::string intertitial_ad_id;
    std::string mrec_ad_id;
    int time_load_startapp = 10;
    int inter_ad_capping_time = 25;
    int open_ad_capping_time = 25;
    int mrec_ad_capping_time = 90;
    int mrec_collap_life_time = 6;
    int time_refresh_native_ads = 30;
    int level_show_rate = 5;
    bool ads_on_off = false;
    int collap_on_off = 1;
    int reload_time = 15;
    bool toast_on_off = false;

    RemoteConfigControl();

    // Loads the cache, registers the defaults with the service and starts a fetch.
    void InitializeFirebase();
    // Starts one fetch; FetchComplete runs on the main thread when it ends.
    void FetchDataAsync();
    void FetchComplete(const services::ServiceTask<bool>& task);
    // Copies the remote value of every remote key into its field, then SaveData().
    void RefrectProperties();
    // All 22 keys to / from the preference store (bools as int 1/0).
    void SaveData();
    void LoadData();

  protected:
    void Awake() override;
    void OnDestroy() override;
};
