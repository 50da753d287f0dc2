#pragma once

#include <optional>
#include <string>

#include "engine/core/Component.h"

// A second consent component, independent of the start-up: once before its first frame it asks
// for a consent update and, when a form is available, loads it and shows it while consent is
// required (again after each dismissal while still required). Errors are logged and end it. It
// starts no SDK. The SDK's answers are posted to the main-thread queue. Main thread only.
class GDPRManager : public engine::Component {
  public:
    // True while a loaded form is held.
    [[nodiscard]] bool HasForm() const { return _hasForm; }

  protected:
    void Start() override;

  private:
    void LoadForm();
    void ShowFormIfRequired();

    bool _hasForm = false;
};
