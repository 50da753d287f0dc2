#pragma once

namespace content::layouts {

// Registers "Panels/PanelNoInternet" (a dialog over everything: what is wrong, btnOk "Open the
// Wi-Fi settings" and the round btnClose, which opens them too) and "Panels/LoadingAdsPanel"
// (a veil with a loading card), in the look of the menus' dialogs. Call after
// RegisterScreenTemplates(). Main thread only.
void InstallNoInternetLayouts();

// Makes the scene's no-connection panel (hidden; it shows itself while there is no network).
// Call while building a scene, once the layouts are installed. Main thread only.
void AddNoInternetPanel();

// Draws the no-connection and ad-loading dialogs' pictures ahead of AddNoInternetPanel, which
// then finds them drawn. Any thread; a worker may run it while the scene is built.
void DrawNoInternetArt();

}  // namespace content::layouts
