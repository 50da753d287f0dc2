#include "game/analytics/AnalyticsManager.h"

#include <exception>
#include <utility>

#include "engine/core/GameObject.h"
#include "engine/platform/Debug.h"
#include "services/analytics/AnalyticsService.h"

namespace {

using services::AnalyticsParameter;

// A failure to build or send an event is the logger's business, never the caller's.
template <class Work>
void Guarded(Work&& work) {
    try {
        std::forward<Work>(work)();
    } catch (const std::exception& exception) {
        engine::Debug::LogError(std::string("Analytics event not sent: ") + exception.what());
    } catch (...) {
        engine::Debug::LogError("Analytics event not sent: unknown error");
    }
}

void Send(const std::string& name, std::vector<AnalyticsParameter> parameters = {}) {
    services::AnalyticsService::Instance().LogEvent(name, std::move(parameters));
}

}  // namespace

void AnalyticsManager::Awake() {
    if (instance && instance.Get() != this) {
        engine::Object::Destroy(GetGameObject());
        return;
    }
    instance = this;
    GetGameObject().DontDestroyOnLoad();
}

void AnalyticsManager::OnDestroy() {
    if (instance.Get() == this) {
        instance.Reset();
    }
}

void AnalyticsManager::LogEventInGame(const std::string& eventName, const std::string& modeName,
                                      const std::string& selectValue) {
    Guarded([&] {
        engine::Debug::LogError("====eventName: " + eventName + ", modeName: " + modeName +
                                "  selectValue:" + selectValue);
        Send(eventName, {{modeName, selectValue}});
    });
}

void AnalyticsManager::LogSelectMode(const std::string& selectValue) {
    Guarded([&] { Send("select_mode", {{"mode", selectValue}}); });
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
        if (!placement.empty()) {
            Send(eventName, {{"placement", placement}, {"error", error}});
        } else if (error.empty()) {
            Send(eventName, {{"placement", std::string()}});
        } else {
            Send(eventName);
        }
    });
}
