#pragma once

namespace content::layouts {

// Gives the mode screen, the home screen, the settings, help and ad-break panels their look:
// the dark stage with its coloured light behind, rounded buttons with captions and a press
// effect, a card per theme in its own colours. Builds the panels if they are not live yet
// (GetPanel), so call it once the "Panels/" templates are registered. Leaves the objects,
// names and wiring as they are. Main thread only.
void DressMenuPanels();

}  // namespace content::layouts
