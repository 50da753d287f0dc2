/*
 * Decides once, at the end of the frame, which of two groups of objects is active, from the
 * screen's height-to-width ratio. An object in both lists ends up with the second list's setting,
 * as that loop runs last.
 */
#include "game/screens/SetPositionAdvertyAd.h"

#include <sstream>

#include "engine/core/Math.h"
#include "engine/platform/Debug.h"
#include "engine/ui/Screen.h"
#include "game/runtime/DelayedActionExtensions.h"

namespace Kivo::Runtime {

bool SetPositionAdvertyAd::IsTallScreen() const {
    const float ratio =
        static_cast<float>(engine::Screen::Height()) / static_cast<float>(engine::Screen::Width());
    // 2400 / 1080 gives 2.22, so tall; 1920 / 1080 gives 1.78, so not. With the default limits the
    // clamp changes only the logged number, since 2.1 lies between them.
    const float r = engine::Mathf::Clamp(ratio, ratio_16_9, ratio_21_9);
    std::ostringstream text;
    text << r;
    engine::Debug::Log(text.str());
    return r > 2.1f;
}

void SetPositionAdvertyAd::Start() {
    const engine::Ref<SetPositionAdvertyAd> self(*this);
    DelayedActionExtensions::ActionWaitForEndOfFrame(*this, [self] {
        SetPositionAdvertyAd* owner = self.Get();
        if (owner == nullptr) {
            return;
        }
        for (const auto& ref : owner->_9_16_Objs) {
            if (engine::GameObject* object = ref.Get()) {
                // The screen is measured again for each live object, and each time adds a line to
                // the log.
                object->SetActive(!owner->IsTallScreen());
            }
        }
        for (const auto& ref : owner->_9_21_Objs) {
            if (engine::GameObject* object = ref.Get()) {
                object->SetActive(owner->IsTallScreen());
            }
        }
    });
}

}  // namespace Kivo::Runtime
