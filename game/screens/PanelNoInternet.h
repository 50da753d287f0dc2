#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/runtime/KivoPanel.h"

// The no-connection notice: it looks at the device's network reachability every frame, shows
// itself when there is no network and hides itself when one is back. Both buttons open the
// system's network settings and leave the panel up. The panel's object must stay active for
// the check to run. Main thread only.
class PanelNoInternet : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the panel's layout.
    engine::Ref<engine::Button> btnOk;
    engine::Ref<engine::Button> btnClose;
    // True while the panel is (being) shown; showing or hiding twice does nothing.
    bool isShow = false;

    using KivoPanel::Show;
    void Show() override;
    // Hides the panel but never destroys it, whatever isDestroy says.
    void Hide(bool isDestroy = false) override;
    void OnBtnOkClicked();

    // Opens the network settings of the desktop (its settings tool, when one is installed);
    // a failure is logged and otherwise ignored. Shared with PopupInternetConnection.
    static void OpenWifiSettings();

  protected:
    void Start() override;
    void Update() override;
};
