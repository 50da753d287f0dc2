#pragma once

class GamePanel;

namespace content::layouts {

// Gives the game screen's controls their pictures and captions: round buttons in the accent
// colour, the loop bars and the record rings. Leaves the objects, names and wiring as they are.
// Main thread only.
void DressGamePanel(GamePanel& panel);

// Draws the game screen's pictures ahead of DressGamePanel, which then finds them drawn. Any
// thread; a worker may run it while the scene is built.
void DrawGamePanelArt();

}  // namespace content::layouts
