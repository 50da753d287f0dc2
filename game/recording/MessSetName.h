#pragma once

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"

// The naming dialog: Save with a non-empty name takes the next beat id (new to the counter, the
// catalogue and the WAV files: see BeatIds), has the recorder write GameAudio.wav_<id>, appends
// the beat to the catalogue and opens My Beats; an empty name keeps the dialog open. A WAV file
// or catalogue that could not be written adds no record and shows a toast saying why; with no
// id left the save is refused with a toast and the dialog stays. Close discards the pending
// recording. The name is kept as typed. Shown and hidden by (de)activating its object; the field is
// emptied each time it shows. Main thread only.
class MessSetName : public engine::Component {
  public:
    // Authored on the dialog's layout.
    engine::Ref<engine::InputField> _txtNameSet;
    engine::Ref<engine::Button> _btnSave;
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
    void OnClickSave();
    void OnClickExit();
};
