#include "content/layouts/NotificationTexts.h"

#include <vector>

#include "engine/core/DataAsset.h"
#include "engine/core/FindObjects.h"
#include "engine/core/GameObject.h"
#include "game/engagement/NotificationConfig.h"
#include "game/engagement/NotificationManager.h"

namespace content::layouts {

namespace {

// Short, friendly and about the game itself; each one makes sense at any of the planned hours.
std::vector<NotiContent> Texts() {
    return {
        {"Your stage is waiting", "The singers are warmed up. Drop a sound and start a beat!"},
        {"Fresh loop time", "Mix three sounds you have never tried together."},
        {"Beat break?", "Five minutes, one new beat. Let's go!"},
        {"DJ mode is calling", "Tap the pads and keep the crowd moving."},
        {"Record your best mix", "Save a beat today and play it back in My Beats."},
        {"The band misses you", "Come back and give them something to sing."},
    };
}

}  // namespace

void AddNotificationManager() {
    // It keeps its object across scene loads: a reloaded game scene finds it there.
    if (engine::FindObjectOfType<NotificationManager>() != nullptr) {
        return;
    }
    auto& config = engine::DataAsset::Load<NotificationConfig>(Texts());
    config.SetKeepLoaded(true);
    auto& manager =
        engine::GameObject::Create("NotificationManager").AddComponent<NotificationManager>();
    manager._data = config;
}

}  // namespace content::layouts
