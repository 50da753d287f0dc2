/*
 * Builds the no-connection dialog and the small "Loading ad..." panel and registers both as
 * prefabs. Each builder starts from a panel shell, lets Card() add the veil and the card, and
 * fills the card. The dialog's buttons wear the menu theme's pictures. InstallNoInternetLayouts
 * has to run before AddNoInternetPanel, which asks for a panel by its registered builder.
 */
#include "content/layouts/NoInternetLayouts.h"

#include <string>

#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/layouts/MenuKit.h"
#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/ButtonScaleEffect.h"
#include "game/screens/LoadingAdsPanel.h"
#include "game/screens/PanelNoInternet.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using namespace kit;

// Looked up on first use and kept. The name matches menu::MenuTheme, so the caption colours suit
// the button pictures.
const art::ThemePalette& Palette() {
    static const art::ThemePalette palette = art::PaletteForTheme("Nimbus");
    return palette;
}

// The menus' own pictures, in the same theme: drawn once for both.
const art::UiArt& Art() {
    return menu::Art();
}

// The dim veil over the game (and the window around it) and the dialog's card.
GameObject& Card(GameObject& content, Vector2 center, Vector2 size) {
    GameObject& veil = MakeGroup(content, "Veil");
    veil.AddComponent<engine::UiImage>().SetColor(Dim);
    veil.AddComponent<Kivo::Runtime::ScreenBackdrop>();
    // The colour is written kit::Card because plain Card means this function here.
    engine::UiImage& card = MakeImage(content, "Card", center, size, kit::Card);
    Round(card);
    return card.GetGameObject();
}

GameObject& BuildPanelNoInternet(engine::Transform* parent) {
    PanelNoInternet* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    GameObject& card = Card(content, {0.0f, 0.0f}, {880.0f, 980.0f});
    MakeLabel(card, "Icon", "\U0001F4F6", {0.0f, 300.0f}, {200.0f, 200.0f}, 150.0f)
        .SetColor(Palette().light);
    MakeLabel(card, "Title", "No connection", {0.0f, 140.0f}, {800.0f, 120.0f}, 76.0f);
    engine::Text& body =
        MakeLabel(card, "Body", "Kivo Beats needs the internet.\nTurn on Wi-Fi or mobile data.",
                  {0.0f, -40.0f}, {780.0f, 220.0f}, 50.0f);
    body.SetWrap(true);
    body.SetColor(Color::White().WithAlpha(0.85f));

    // White, so that the button picture set below keeps its own colours. The caption is empty
    // because a label in the theme's accent text colour is added instead.
    engine::Button& ok =
        MakeButton(card, "btnOk", "", {0.0f, -320.0f}, {720.0f, 160.0f}, Color::White());
    auto* face = ok.GetGameObject().GetComponent<engine::UiImage>();
    face->SetSprite(Art().button);
    // Sliced keeps the rounded ends in shape across 720 x 160; the square close button below shows
    // its picture whole, as Simple.
    face->SetType(engine::UiImage::Type::Sliced);
    MakeLabel(ok.GetGameObject(), "Caption", "Open the Wi-Fi settings", {0.0f, 4.0f},
              {700.0f, 160.0f}, 50.0f)
        .SetColor(Palette().accentText);
    ok.GetGameObject().AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    panel->btnOk = ok;

    engine::Button& close =
        MakeButton(card, "btnClose", "", {370.0f, 420.0f}, {130.0f, 130.0f}, Color::White());
    close.GetGameObject().GetComponent<engine::UiImage>()->SetSprite(Art().roundButton);
    close.GetGameObject().GetComponent<engine::UiImage>()->SetType(engine::UiImage::Type::Simple);
    MakeLabel(close.GetGameObject(), "Caption", "X", {0.0f, 0.0f}, {130.0f, 130.0f}, 60.0f)
        .SetColor(Palette().accentText);
    close.GetGameObject().AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    panel->btnClose = close;
    return panel->GetGameObject();
}

// Has nothing to tap, so the player cannot dismiss it; code has to take it down.
GameObject& BuildLoadingAdsPanel(engine::Transform* parent) {
    LoadingAdsPanel* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    GameObject& card = Card(content, {0.0f, 0.0f}, {700.0f, 300.0f});
    MakeLabel(card, "Title", "Loading ad...", {0.0f, 0.0f}, {640.0f, 200.0f}, 64.0f);
    return panel->GetGameObject();
}

}  // namespace

// Called only so that the pictures get drawn ahead of the first dialog; the result is not needed.
void DrawNoInternetArt() {
    (void)Art();
}

void InstallNoInternetLayouts() {
    engine::Resources::Register("Panels/PanelNoInternet", BuildPanelNoInternet);
    engine::Resources::Register("Panels/LoadingAdsPanel", BuildLoadingAdsPanel);
}

// The call is made for its effect, having the panel built before it is needed, so the returned
// panel is dropped.
void AddNoInternetPanel() {
    (void)Kivo::Runtime::KivoPanel::GetPanel<PanelNoInternet>();
}

}  // namespace content::layouts
