#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace Kivo::Runtime {

// What Escape (a phone's back button) does on the screen or dialog this object belongs to: it
// presses the Button on this object, or runs `action` when one is set. Only the target drawn on
// top takes the key, and only when a finger could press it there (nothing covers its centre,
// its controls take input); a target whose `allowed` says no shows `refusal` as a toast
// instead. Dialogs whose only way out would throw work away (a recording, a reward) carry no
// target, and their veil keeps the key from the controls under them. Main thread only.
class EscapeTarget : public engine::Component {
  public:
    // Runs instead of pressing the Button on this object.
    std::function<void()> action;
    // Whether the key may act now (unset: always).
    std::function<bool()> allowed;
    // Shown as a toast when `allowed` says no.
    std::string refusal;

    // Acts for the top-most target a finger could reach; false when there is none.
    static bool PressTopMost();

  protected:
    void OnEnable() override;
    void OnDisable() override;

  private:
    [[nodiscard]] bool IsReachable() const;
    void Press();
};

}  // namespace Kivo::Runtime
