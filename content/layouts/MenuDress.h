#pragma once

namespace content::layouts {

// Gives the mode screen, the home screen and the help panel their look: the dark stage with its
// coloured light behind, rounded buttons with captions and a press effect, a card per theme in
// its own colours (and a gold-framed one per unlockable theme, the home screen's _lstUnLock),
// and the home screen's drifting sparkle layer _rawScrollFx. The cards, the gold ones and the
// DJ stage behind them are drawn only when the home screen first begins to show, unless
// DressHomePicturesNow draws them sooner. Registers the settings and
// ad-break dialogs, which are built whole in the same look (RegisterSettingsLayouts), first.
// Builds the panels if they are not live yet (GetPanel), so call it once the "Panels/"
// templates are registered. Leaves the other objects, names and wiring as they are. Main
// thread only.
void DressMenuPanels();

// Draws the home screen's cards and DJ stage now (on workers, waiting for them) and puts them
// on, so that a launch onto the mode screen has them ready before the first tap; a launch
// straight onto a stage leaves them until the home screen is opened. Call after
// DressMenuPanels. Main thread only.
void DressHomePicturesNow();

// Draws the menus' shared pictures (the menu theme's art, the icons, the dialog card, the sparkles)
// ahead of DressMenuPanels, which then finds them drawn. Any thread; a worker may run it while
// the scene is built.
void DrawMenuArt();

}  // namespace content::layouts
