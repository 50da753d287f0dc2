#pragma once

namespace content::layouts {

// Gives the mode screen, the home screen and the help panel their look: the dark stage with its
// coloured light behind, rounded buttons with captions and a press effect, a card per theme in
// its own colours (and a gold-framed one per unlockable theme, the home screen's _lstUnLock),
// and the home screen's drifting sparkle layer _rawScrollFx. Registers the settings and
// ad-break dialogs, which are built whole in the same look (RegisterSettingsLayouts), first.
// Builds the panels if they are not live yet (GetPanel), so call it once the "Panels/"
// templates are registered. Leaves the other objects, names and wiring as they are. Main
// thread only.
void DressMenuPanels();

// Draws the menus' shared pictures (both modes' art, the icons, the dialog card, the sparkles)
// ahead of DressMenuPanels, which then finds them drawn. Any thread; a worker may run it while
// the scene is built.
void DrawMenuArt();

}  // namespace content::layouts
