#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoPanel.h"
#include "game/stage/LoopFillView.h"

// The screen around the stage while a theme plays: settings, replay, back-home and tutorial
// buttons and the loop-progress fill, in a normal-mode and a DJ-mode layout; Show() picks the
// one of UserData::ModeCurrentPlay. Buttons disable themselves for 0.5 s of real time after a
// tap. Main thread only.
class GamePanel : public Kivo::Runtime::KivoPanel, public LoopFillView {
  public:
    // Authored on the screen's layout.
    engine::Ref<engine::GameObject> _gbContainBtnModeNormal;
    engine::Ref<engine::GameObject> _gbContainBtnModeDj;
    engine::Ref<engine::Button> _btnSettings;
    engine::Ref<engine::Button> _btnTutorial;
    engine::Ref<engine::Button> _btnReplay;
    engine::Ref<engine::Button> _btnBackHome;
    engine::Ref<engine::UiImage> _imgFillLoop;
    engine::Ref<engine::Button> _btnReplayModeDj;
    engine::Ref<engine::Button> _btnBackHomeModeDj;
    engine::Ref<engine::UiImage> _imgFillLoopModeDj;

    using KivoPanel::Show;
    // Base show, then the current mode's layout, the record button reset and disabled, and the
    // background music stopped.
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // Loop progress 0..1 on the current mode's fill (theme loop, every timer update).
    void SetFillLoop(float fill) override;
    // Activates the current mode's control group and deactivates the other.
    void LoadContainerBtnFollowMode();

  protected:
    void Start() override;

  private:
    // Button handlers; each disables its button for 0.5 s of real time.
    void OnClickSettings(engine::Button& button);
    void OnClickReplay(engine::Button& button);
    void OnClickBackHome(engine::Button& button);
    void OnClickTutorial(engine::Button& button);
};
