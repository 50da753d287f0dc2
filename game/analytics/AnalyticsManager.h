#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

// The one logger of gameplay and ad events, handed to the analytics service (recorded there).
// Every operation catches what goes wrong while building or sending and logs it; the caller
// never sees it. One instance, kept across scene loads; may be absent. Main thread only.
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

  protected:
    void Awake() override;
    void OnDestroy() override;
};
