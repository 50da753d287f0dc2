#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "services/remote_config/PlatformServices.h"

// Start-up companion of the remote configuration: checks once per second of game time (at most
// maxTime checks) whether the platform services are usable, and once they are, starts
// RemoteConfigControl. One instance, kept across scene loads. Main thread only.
class FirebaseManager : public engine::Component {
  public:
    static inline engine::Ref<FirebaseManager> instance;

    services::DependencyStatus dependencyStatus = services::DependencyStatus::UnavailableOther;
    bool isInitialized = false;
    float callRate = 1.0f;  // seconds of game time between checks
    float maxTime = 60.0f;  // upper bound of the attempt counter
    float time = 0.0f;      // attempt counter, +1 per check

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    engine::Routine CheckLoop();
    void OnCheckAnswered(services::DependencyStatus status);
};
