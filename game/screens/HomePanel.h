#pragma once

#include "game/runtime/KivoPanel.h"

// The home screen of a mode: one button per theme. For now it only shows and hides; the theme
// buttons, the attention pulse and the rating prompt come later. Main thread only.
class HomePanel : public Kivo::Runtime::KivoPanel {
  public:
    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // 0: the normal set of objects; anything else: the DJ set.
    void OpenMode(int value);
    // Starts theme `index` of the current mode.
    void EvClickBtnBopli(int index);
    // Enables or disables every theme button of the current mode.
    void OnenableBtnBopli(bool value);
    void ZoomInOut();
};
