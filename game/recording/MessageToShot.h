#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// The "recording too short" dialog: counting and capture are suspended while it shows. Resume
// and Close go back to recording (after 0.4 s); Abandon discards the recording. Shown and hidden
// by (de)activating its object. Main thread only.
class MessageToShot : public engine::Component {
  public:
    // Authored on the dialog's layout.
    engine::Ref<engine::Button> _btnResume;
    engine::Ref<engine::Button> _btnAbandon;
    engine::Ref<engine::Button> _btnExit;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    // Wired once, when the buttons are there: the layout may set them after adding this.
    void Wire();
    bool _wired = false;
    void OnClickResume();
    void OnClickExit();
    void OnClickAbandon();
    void HideDialog();
};
