#pragma once

#include "game/runtime/KivoPanel.h"

// The settings dialog (music, sound, vibration), also the pause dialog of the game screen.
// For now it remembers which layout was asked for, and its close button ("_btnClose") hides
// it; the switches and the exit button come later. Main thread only.
class SettingPanel : public Kivo::Runtime::KivoPanel {
  public:
    // true: the settings layout; false: the pause layout.
    void SettingsOrPause(bool isSettings);
    [[nodiscard]] bool IsSettingsLayout() const { return _isSettings; }

  protected:
    void Start() override;

  private:
    bool _isSettings = true;
};
