#pragma once

#include <string>
#include <utility>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/ModePlay.h"

// The list of the stage's keys and gamepad buttons, over the game screen: `?` or F1 opens it
// for the current play mode, and the same key, Escape (its close button's target) or the close
// button shuts it. While it shows, the stage takes no keys. Main thread only.
class KeyHelpOverlay : public engine::Component {
  public:
    // Authored.
    engine::Ref<engine::Text> _txtTitle;
    // Two columns, one row a line: the keys and what they do.
    engine::Ref<engine::Text> _txtKeys;
    engine::Ref<engine::Text> _txtActions;
    // The gamepad's buttons, under the table.
    engine::Ref<engine::Text> _txtGamepad;
    engine::Ref<engine::Button> _btnClose;

    // The keys of one play mode and what each does, in the order the list shows them.
    [[nodiscard]] static std::vector<std::pair<std::string, std::string>> KeyRows(ModePlay mode);
    [[nodiscard]] static std::string GamepadText(ModePlay mode);

    void Open(ModePlay mode);
    void Close();
    [[nodiscard]] bool IsOpen() const;

  protected:
    void Start() override;

  private:
    bool _wired = false;
};
