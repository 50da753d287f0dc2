#pragma once

#include <string>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/runtime/KivoPanel.h"

// The home screen of a mode: one button per theme, each starting that theme on the stage, plus
// settings, My Beats and back to the mode screen. Not yet here: the attention pulse of the theme
// buttons, the unlocked-theme images, the rating prompt and the scrolling background. Main
// thread only.
class HomePanel : public Kivo::Runtime::KivoPanel {
  public:
    // Authored on the screen's layout.
    engine::Ref<engine::GameObject> _gbOfNormalMode;
    engine::Ref<engine::GameObject> _logoOfNormalMode;
    engine::Ref<engine::GameObject> _bgNormal;
    std::vector<engine::Ref<engine::Button>> _listeBtnBopli;
    engine::Ref<engine::GameObject> _gbOfDjMode;
    engine::Ref<engine::GameObject> _logoOfDjMode;
    engine::Ref<engine::GameObject> _bgDj;
    std::vector<engine::Ref<engine::Button>> _listeBtnBopliModeDj;
    engine::Ref<engine::Button> _btnSettings;
    engine::Ref<engine::Button> _btnBackHome;
    engine::Ref<engine::Button> _btnMyBeats;
    engine::Ref<engine::GameObject> obj3d;

    // Analytics names of the themes, by button index.
    std::vector<std::string> themeNames;
    std::vector<std::string> themeNamesModeDj;

    HomePanel();

    using KivoPanel::Show;
    void Show() override;
    void Hide(bool isDestroy = false) override;

    // 0: the normal set of objects; anything else: the DJ set.
    void OpenMode(int value);
    // Starts theme `index` of the current mode.
    void EvClickBtnBopli(int index);
    // Enables or disables every theme button of the current mode.
    void OnenableBtnBopli(bool value);

  protected:
    void Start() override;
};
