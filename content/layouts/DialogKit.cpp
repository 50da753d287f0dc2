/*
 * Supplies the shared parts of the settings dialogs: veil, card, plain button, accent button and
 * text tile. The two styled buttons start from the same plain one, which carries an image and a
 * button component, and then add their look, caption or glyph. Colours and sprites come from the
 * menu kit, so the dialogs follow the menu theme.
 */
#include "content/layouts/DialogKit.h"

#include "content/art/ThemePalette.h"
#include "content/layouts/MenuKit.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts::dialog {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Drawn on the first call and kept for the rest of the run, so callers may hold the reference.
const art::SettingsArt& Art() {
    static const art::SettingsArt art =
        art::DrawSettingsArt(art::PaletteForTheme(menu::MenuTheme), "Menu");
    return art;
}

void AddVeil(GameObject& content) {
    GameObject& veil = MakeGroup(content, "Veil");
    veil.AddComponent<engine::UiImage>().SetColor(menu::VeilColour());
    // It darkens the window around the game as well.
    veil.AddComponent<Kivo::Runtime::ScreenBackdrop>();
}

// The 100 by 100 size is a placeholder that FillParent overrides. Sliced drawing keeps the corners
// in shape when the card is stretched.
engine::UiImage& CardPicture(GameObject& parent) {
    engine::UiImage& card =
        menu::Picture(parent, "Card", {0.0f, 0.0f}, {100.0f, 100.0f}, menu::CardColour());
    Kivo::Runtime::FillParent(Rect(card.GetGameObject()));
    card.SetSprite(menu::Card());
    card.SetType(engine::UiImage::Type::Sliced);
    return card;
}

// The image is added without a sprite or colour; the caller or a styling helper has to give it a
// look.
engine::Button& MakeButton(GameObject& parent, const std::string& name, Vector2 center,
                           Vector2 size) {
    GameObject& object = MakeRect(parent, name, center, size);
    object.AddComponent<engine::UiImage>();
    return object.AddComponent<engine::Button>();
}

engine::Button& ActionButton(GameObject& parent, const std::string& name,
                             const std::string& caption, const engine::Sprite& glyph, float y) {
    engine::Button& button = MakeButton(parent, name, {0.0f, y}, {620.0f, 170.0f});
    menu::Wide(&button.GetGameObject(), caption, 64.0f);
    // Room on the left for the glyph.
    if (GameObject* label = button.GetGameObject().Find("Caption")) {
        // The glyph is 80 wide and centred at -200, so it spans -240 to -160. Moving the caption
        // 40 to the right balances the pair within the 620 wide button.
        Rect(*label).SetAnchoredPosition({40.0f, 4.0f});
    }
    menu::Picture(button.GetGameObject(), "Icon", {-200.0f, 4.0f}, {80.0f, 80.0f},
                  art::PaletteForTheme(menu::MenuTheme).accentText)
        .SetSprite(glyph);
    return button;
}

engine::Button& TextTile(GameObject& parent, const std::string& name, Vector2 center, Vector2 size,
                         float fontSize, engine::Ref<engine::Text>& textOut) {
    engine::Button& button = MakeButton(parent, name, center, size);
    GameObject& tile = button.GetGameObject();
    // Needs no null check, since MakeButton has just added the image.
    auto* face = tile.GetComponent<engine::UiImage>();
    face->SetSprite(menu::Card());
    face->SetType(engine::UiImage::Type::Sliced);
    face->SetColor(Color::White().WithAlpha(0.1f));
    // The caption is inset by 12 at each side and 6 above and below: a tile of 720 by 100 gets a
    // text box of 696 by 88.
    engine::Text& text = menu::Label(tile, "Caption", "", {0.0f, 0.0f},
                                     {size.x - 24.0f, size.y - 12.0f}, fontSize, Color::White());
    textOut = text;
    menu::PressEffect(tile);
    return button;
}

}  // namespace content::layouts::dialog
