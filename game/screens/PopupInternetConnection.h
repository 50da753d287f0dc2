#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// The no-connection popup: the same rule as PanelNoInternet, switching a content object
// instead of a panel. Its button opens the network settings (no click sound). Main thread only.
class PopupInternetConnection : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::Button> btnOk;
    engine::Ref<engine::GameObject> contentGO;

    void OnShow();
    void OnHide();
    void OnBtnOkClicked();
    [[nodiscard]] bool IsShow() const { return isShow; }

  protected:
    // Wires the button (the authored fields are set only after the component is created).
    void Start() override;
    void Update() override;

  private:
    bool isShow = false;
};
