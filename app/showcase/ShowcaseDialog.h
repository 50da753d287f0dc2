#pragma once

#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "game/runtime/KivoPanel.h"

namespace app::showcase {

// A small dialog of the showcase that opens over it and closes with its button. Main thread.
class ShowcaseDialog : public Kivo::Runtime::KivoPanel {
  public:
    engine::Ref<engine::Button> btnClose;

  protected:
    void Start() override;
};

}  // namespace app::showcase
