#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/runtime/KivoPanel.h"

// The confirmation before a saved beat is deleted: Delete removes its catalogue record and its
// WAV file and rebuilds the My Beats list; Close only hides. While it shows, the stage's native
// ad is hidden and a bottom MREC takes the place of the collapsible one. Main thread only.
class PanelMessAttentionDeleteSound : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the dialog's layout.
    engine::Ref<engine::Button> _btnDelete;
    engine::Ref<engine::Button> _btnExit;
    // Beat id to delete; -1 until a row sets it.
    int idOfSoundWantDelete = -1;

    void UpdateIdOfSoundWantDelete(int id) { idOfSoundWantDelete = id; }

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

  protected:
    void Start() override;

  private:
    void OnClickDelete();
    void OnClickExit();
};
