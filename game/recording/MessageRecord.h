#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"

// The "save or abandon" dialog after a long-enough stop or the 2-minute cap; the capture is
// closed for saving while it shows. Save opens the naming dialog; Abandon and Close discard the
// pending recording. Shown and hidden by (de)activating its object. Main thread only.
class MessageRecord : public engine::Component {
  public:
    // Authored on the dialog's layout.
    engine::Ref<engine::Button> _btnSave;
    engine::Ref<engine::Button> _btnAbandon;
    engine::Ref<engine::Button> _btnExit;
    // The naming dialog (component MessSetName).
    engine::Ref<engine::GameObject> _gbMessSetName;

  protected:
    void Awake() override;
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

  private:
    // Wired once, when the buttons are there: the layout may set them after adding this.
    void Wire();
    bool _wired = false;
    void OnClickSave();
    void OnClickAbandon();
};
