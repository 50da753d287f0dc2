#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdsConsentController.h"

// Starts the ad SDKs in order, once before its first frame: game time stands still (time scale
// 0) while consent is gathered, for at most 30 s of real time; then the mediation SDK
// (AdsManager::InitAds) and the mobile ads SDK start, each at most once a run. The mobile ads
// SDK answers on its own thread; its answers are posted to the main-thread queue. Lives in the
// start scene. Main thread only.
class AdsStartupController : public engine::Component {
  public:
    // Real seconds after which the game goes on even if consent never settles.
    static constexpr float ConsentHoldSeconds = 30.0f;

    static inline engine::Ref<AdsStartupController> Instance;
    // Test devices handed to the mobile ads SDK: its emulator marker and the hashed device id.
    static std::vector<std::string> TestDeviceIds();
    // Nothing: the mobile ads SDK was never started; false: start requested; true: started.
    static inline std::optional<bool> _isInitialized;

    // The consent component; must be set.
    engine::Ref<AdsConsentController> _consentController;

    [[nodiscard]] bool IsDidResumeGame() const { return _isDidResumeGame; }
    // Gives the game its time back and starts the SDKs (once a run).
    void StartAdSdks();

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void StartConsent();

    bool _isDidResumeGame = false;
};
