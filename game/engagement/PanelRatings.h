#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/engagement/RateManager.h"
#include "game/engagement/ReviewClient.h"
#include "game/runtime/KivoPanel.h"

// The panel that hosts the rating popup. The home screen shows it once per installation, through
// the step InstallHomeScreenStep gives it; it hides the native ads of the screens below it and the
// ads around it while it shows. It also has a star row of its own with rate and close buttons, for
// layouts that wire them (OnChooseStar, RateForUs). Stores nothing. Main thread only.
class PanelRatings : public Kivo::Runtime::KivoPanel {
  public:
    // Authored.
    engine::Ref<KV::Rate::RateManager> rateManager;
    std::vector<engine::Ref<engine::Button>> btnArray;
    std::vector<engine::Ref<engine::UiImage>> imgArray;
    engine::Sprite goldStar;
    engine::Sprite silverStar;
    engine::Ref<engine::Button> btnRate;
    engine::Ref<engine::Button> btnClose;
    engine::Ref<engine::RectTransform> _panel;
    std::string androidId;
    std::string iosId;
    engine::Ref<ReviewClient> _reviewClient;

    // The last rating chosen on the panel's own star row.
    int rateCount = 0;

    using KivoPanel::Show;
    // `onClose` (may be empty) runs when the panel hides.
    void Show(std::function<void()> onClose);
    // The same without a close action: the panel never shows without its popup.
    void Show() override;
    // Does nothing while the panel is not showing.
    void Hide(bool isDestroy = false) override;
    // Lights stars 0..star one by one, 0.1 s of game time apart, then enables btnRate.
    void OnChooseStar(int star);
    // Four stars or more ask for the review; the panel hides after a short pause either way.
    void RateForUs(int count);

    // Gives the home screen its way to show this panel; the home screen decides when (after the
    // tutorial, once, while the remote switch rate_on_off is on). Call once per scene build.
    static void InstallHomeScreenStep();

  private:
    engine::Routine LightStars();
    engine::Routine RateThenHide();

    std::function<void()> _onClose;
};
