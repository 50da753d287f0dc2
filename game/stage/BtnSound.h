#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/time/Routine.h"
#include "engine/ui/Button.h"
#include "engine/ui/UiImage.h"
#include "game/stage/SoundBase.h"

// A stand-alone button that plays one performer's own loop and shows its playback in a fill.
// Main thread only.
class BtnSound : public engine::Component {
  public:
    engine::Ref<SoundBase> soundBase;
    engine::Ref<engine::UiImage> _fillTime;
    engine::Ref<engine::Button> _myBtn;
    engine::Ref<engine::GameObject> _areaButtonControl;
    engine::Ref<engine::Button> _btnDelete;
    engine::Ref<engine::Button> _btnMute;
    engine::Ref<engine::Button> _btnJustPlay;

    void OnClick();
    void OnDelete();
    [[nodiscard]] bool IsPress() const { return _isPress; }

  protected:
    void Start() override;

  private:
    engine::Routine FillRoutine();
    bool _isPress = false;
};
