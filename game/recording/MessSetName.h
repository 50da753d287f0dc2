#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "game/recording/RecordingOutcome.h"

// The naming dialog: Save with a non-empty name takes the next beat id (new to the counter, the
// catalogue and the WAV files: see BeatIds) and hands the files to the recorder's save worker:
// the preferences with the new counter, GameAudio.wav_<id>, then the beat's record in the
// catalogue; once they are written My Beats opens. Until then the dialog stays and ignores its
// buttons. An empty name keeps the dialog open. A WAV file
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

    // What a save in progress needs once the WAV file is written or has failed. `listed` is
    // set by the save's worker before the outcome reaches the main thread.
    struct PendingSave {
        int id = 0;
        std::string name;
        bool hadCounter = false;
        int oldCounter = 0;
        bool listed = false;
    };
    // Lists the beat, or hands the id back and says why it was not saved.
    static void FinishSave(const PendingSave& pending, const RecordingOutcome& saved);
    static void CloseAfterSave(const engine::Ref<MessSetName>& dialog);
};
