#pragma once

#include <functional>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/BtnTopicPanelInto.h"
#include "game/screens/HieuUngChuyenMan.h"

// The onboarding questionnaire: pages that slide sideways. Tap hints come in, the player marks
// the topics they like (continue works from the first mark on), continues to a page of
// descriptions, and any description takes the elements out and opens the demo
// (PanelDemoManage). The answers only drive the animation; nothing is stored. The hints start
// when the panel starts. Positions in canvas units, times in seconds. Main thread only.
class PanelIntoManage : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the panel's layout. The page on screen sits at horizontal anchored position 0;
    // a page leaves to -PageWidth. Buttons that carry a HieuUngChuyenMan have it on their own
    // object. Absent buttons are simply not wired.
    std::vector<engine::Ref<engine::RectTransform>> _lstStep;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _txtTellUsWhat;
    engine::Ref<engine::Button> _btnLetGo;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _tapOnce;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _tapTwo;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _areaBtn;
    // Its click component is disabled in the layout until the first topic tap.
    engine::Ref<engine::Button> _btnContinue;
    engine::Sprite _spriteOpen;
    std::vector<engine::Ref<BtnTopicPanelInto>> _lstBtnStepContinue;
    engine::Ref<engine::Button> _btnPreferBorn;
    std::vector<engine::Ref<engine::Button>> _lstBtnBorn;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> _txtBorn;
    engine::Ref<engine::Button> _btnPreferDescirp;
    std::vector<engine::Ref<engine::Button>> _lstbtnPreferDescirp;

    static constexpr float PageWidth = 1080.0f;
    static constexpr float PageSeconds = 0.35f;
    static constexpr float HintDelaySeconds = 0.25f;  // real time
    static constexpr float HintPopScale = 1.1f;
    static constexpr float HintPopSeconds = 0.1f;  // each way
    static constexpr float HintMoveSeconds = 0.5f;

    // Slides page indexCurrent out and the next one in, then runs func; from the last page it
    // does nothing (func does not run).
    void ChangeStep(int indexCurrent, std::function<void()> func);
    // A tap on topic button `index`.
    void ProcessingClickBtn(int index);
    // The tap hints and the topic area come in.
    void FxOfStep2();
    // The description page comes in.
    void FxStep4();
    // The description page goes out; func runs once the last element is out.
    void FxStepChanglePanleDemo(std::function<void()> func);

  protected:
    void Start() override;

  private:
    void ShowHints();
    void PopHint(Kivo::Runtime::HieuUngChuyenMan& hint, std::function<void()> then);
    void ToDemo();
};
