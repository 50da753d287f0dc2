#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"

namespace Kivo::Runtime {

// Marks the image on its object as a screen's backdrop (the stage background, a menu's
// picture, a plain colour, a dialog's veil). A window wider or taller than the portrait layout
// shows the backdrops around the game as well, so the stage seems to go on past the play area
// and an open dialog darkens all of it. Needs a UiImage on its object. Main thread only.
class ScreenBackdrop : public engine::Component {
  public:
    // One backdrop as the window shows it: its sprite (none for a plain colour) and its colour,
    // the alpha already multiplied by the canvas groups above it (a fading screen fades outside
    // too).
    struct Layer {
        engine::Sprite sprite;
        engine::Color color;
    };

    // The backdrops a player could see now, in the order the UI draws them (canvas order, then
    // the hierarchy), so later ones cover earlier ones.
    [[nodiscard]] static std::vector<Layer> VisibleLayers();

  protected:
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace Kivo::Runtime
