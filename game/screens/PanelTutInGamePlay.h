#pragma once

#include "game/runtime/KivoPanel.h"

// The in-game help panel opened from the game screen's tutorial button. Its content and how it
// closes are authored (for now a button "content/_btnClose" hides it). Main thread only.
class PanelTutInGamePlay : public Kivo::Runtime::KivoPanel {
  protected:
    void Start() override;
};
