#pragma once

namespace content::layouts {

// Registers "Panels/PanelIntoManage" (the questionnaire: a page of topics with tap hints and
// continue, a page of descriptions) and "Panels/PanelDemoManage" (three singers with their
// synthesized beats and the call-to-action), in the look of the menus: the stage backdrop,
// rounded cards and buttons, the game's font. Every object is named after the field that
// refers to it. Call after RegisterScreenTemplates(). Main thread only.
void InstallOnboardingLayouts();

}  // namespace content::layouts
