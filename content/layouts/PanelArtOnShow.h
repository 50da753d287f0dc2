#pragma once

#include <functional>
#include <future>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/runtime/KivoPanel.h"

namespace content::layouts {

// Gives a panel pictures that only its own screen shows, drawn no earlier than needed: a launch
// that goes straight to a stage never holds the pictures of a menu it has not opened. `draw` runs
// on a worker (it may touch no object) and returns the step that puts its pictures on the panel,
// which runs on the main thread in the first LateUpdate after they are ready, and at the latest in
// the LateUpdate of the frame the panel begins to show (before that frame is drawn, waiting for the
// worker if it must). Put it on the panel's own object. Main thread only.
class PanelArtOnShow : public engine::Component {
  public:
    using Dress = std::function<void(Kivo::Runtime::KivoPanel& panel)>;
    using Draw = std::function<Dress()>;

    // The panel watched and how its pictures are drawn; call once, before Prepare.
    void Set(Kivo::Runtime::KivoPanel& panel, Draw draw);
    // Starts drawing on a worker now (nothing when it has started already).
    void Prepare();
    // Waits for the pictures and puts them on now (nothing when that is done already, or when
    // the panel is gone).
    void Finish();
    [[nodiscard]] bool IsDressed() const { return _dressed; }

  protected:
    void LateUpdate() override;

  private:
    [[nodiscard]] bool PanelBeginsToShow() const;

    engine::Ref<Kivo::Runtime::KivoPanel> _panel;
    Draw _draw;
    std::future<Dress> _drawing;
    bool _dressed = false;
};

}  // namespace content::layouts
