#pragma once

class GamePanel;

namespace content::layouts {

// Gives the game screen's controls their pictures and captions: round buttons in the accent
// colour, the loop bars and the record rings. Leaves the objects, names and wiring as they are.
// Main thread only.
void DressGamePanel(GamePanel& panel);

}  // namespace content::layouts
