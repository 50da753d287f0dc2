#pragma once

#include <functional>
#include <optional>
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace engine {
class Button;
}  // namespace engine

// Gathers the user's consent through the mobile ads SDK at start-up and offers the privacy
// options form. The SDK answers on its own thread; every answer is posted to the main-thread
// queue before it touches anything, so completions run on the main thread. Main thread only.
class AdsConsentController : public engine::Component {
  public:
    // Error message of a failed step; nothing when it went through.
    using Completion = std::function<void(std::optional<std::string>)>;

    // Privacy-options button, may be none: interactable while the SDK requires the options.
    engine::Ref<engine::Button> _privacyButton;

    // True when the SDK's consent information says ads may be requested.
    [[nodiscard]] bool CanRequestAds() const;
    // Requests a consent update, then shows the consent form when one is required, and calls
    // onComplete once with the error of the step that failed, if any. Virtual so a test can
    // hold the answer back.
    virtual void GatherConsent(Completion onComplete);
    // Shows the privacy options form; onComplete gets its error, if any.
    void ShowPrivacyOptionsForm(Completion onComplete);

  protected:
    void Start() override;

  private:
    void UpdatePrivacyButton();
};
