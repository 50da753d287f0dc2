#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/runtime/KivoPanel.h"

// The question Escape asks on the mode screen, where there is nowhere further back to go:
// quit the game (`_btnQuit`), or stay (`_btnStay`, also Escape again). Main thread only.
class PanelQuitGame : public Kivo::Runtime::KivoPanel {
  public:
    engine::Ref<engine::Button> _btnQuit;
    engine::Ref<engine::Button> _btnStay;

  protected:
    void Start() override;
};
