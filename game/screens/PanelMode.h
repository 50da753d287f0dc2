#pragma once

#include "game/runtime/KivoPanel.h"

// The mode screen (normal or DJ). For now it only shows and hides; its buttons come later.
// Main thread only.
class PanelMode : public Kivo::Runtime::KivoPanel {
  public:
    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;
};
