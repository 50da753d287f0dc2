#pragma once

#include <string>

#include "app/showcase/DragIcon.h"
#include "app/showcase/ShowcaseDialog.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoButton.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/HieuUngChuyenMan.h"

namespace app::showcase {

// The showcase screen: a status line that tells what the last action did, a banner that slides
// in and out with the play button, a singer that dances on the dance button, a note icon to
// drag onto a slot, a name field that greets, and a button that opens a dialog. Main thread.
class ShowcasePanel : public Kivo::Runtime::KivoPanel {
  public:
    static constexpr const char* Welcome = "Tap, drag and type to try the pieces";

    engine::Ref<engine::Text> txtStatus;
    engine::Ref<engine::Text> txtHello;
    engine::Ref<engine::InputField> inputName;
    engine::Ref<Kivo::Runtime::KivoButton> btnPlay;
    engine::Ref<Kivo::Runtime::KivoButton> btnDance;
    engine::Ref<engine::Button> btnSettings;
    engine::Ref<Kivo::Runtime::HieuUngChuyenMan> banner;
    engine::Ref<engine::SkeletonGraphic> character;
    engine::Ref<DragIcon> iconNote;
    engine::Ref<engine::UiImage> imgSlot;
    engine::Ref<ShowcaseDialog> dialog;

  protected:
    void Start() override;

  private:
    void SetStatus(std::string text);
    void TogglePlay();
    void ToggleDance();
    void NoteDragEnded(bool dropped);
    void NameEntered(const std::string& name);

    bool _bannerIn = false;
    bool _dancing = false;
    int _plays = 0;
};

}  // namespace app::showcase
