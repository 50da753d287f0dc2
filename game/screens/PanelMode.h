#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/data/ModePlay.h"
#include "game/runtime/KivoPanel.h"

// The mode screen: normal or DJ mode, settings, My Beats. Main thread only.
class PanelMode : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the screen's layout.
    engine::Ref<engine::Button> _btnNormalMode;
    engine::Ref<engine::Button> _btnDjMode;
    engine::Ref<engine::Button> _btnSettings;
    engine::Ref<engine::Button> _btnMybeats;

    using KivoPanel::Show;
    // Base show, the collapsible MREC asked for, the idle timer restarted.
    void Show() override;
    void Hide(bool isDestroy = false) override;

  protected:
    void Start() override;

  private:
    void ChooseMode(ModePlay mode, const char* analyticsValue);
};
