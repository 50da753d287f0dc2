#include "content/layouts/MenuDress.h"
#include "content/layouts/MenuKit.h"
#include "content/layouts/SettingsLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <future>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/layouts/NativeAdLayouts.h"
#include "content/layouts/PanelArtOnShow.h"
#include "engine/core/GameObject.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/NativeAdsLoadOnce.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/ActiveNativeAdsFollowRatio.h"
#include "game/screens/ButtonScaleEffect.h"
#include "game/screens/HomePanel.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/PanelAudioMidi.h"
#include "game/screens/PanelMode.h"
#include "game/screens/PanelQuitGame.h"
#include "game/screens/PanelTutInGamePlay.h"
#include "game/screens/ScreenBackdrop.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/SetPositionAdvertyAd.h"
#include "game/screens/SettingPanel.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Painter;
using engine::Vector2;

using menu::MenuTheme;
constexpr const char* DjTheme = "DJ_Ember";
const Color CardColor{0.12f, 0.10f, 0.20f, 0.96f};
const Color Veil{0.0f, 0.0f, 0.0f, 0.6f};

using Kivo::Runtime::Rect;

const art::UiArt& MenuArt() {
    static const art::UiArt ui = art::DrawUiArt(art::PaletteForTheme(MenuTheme), "Menu");
    return ui;
}

// The DJ home screen's stage; the rest of that theme's interface pictures are not kept.
engine::Sprite DjStage() {
    static const engine::Sprite stage =
        art::DrawUiArt(art::PaletteForTheme(DjTheme), "MenuDj").background;
    return stage;
}

template <class Painting>
engine::Sprite Draw(int width, int height, const std::string& name, Painting&& draw) {
    engine::Image image(width, height);
    Painter painter(image);
    draw(painter, Vector2{width * 0.5f, height * 0.5f});
    return engine::Sprite(engine::Texture(std::move(image), name));
}

// A cog for the settings buttons, in the accent's glyph colour.
engine::Sprite GearIcon() {
    static const engine::Sprite sprite = Draw(80, 80, "Menu/Gear", [](Painter& p, Vector2 c) {
        const Color ink = art::PaletteForTheme(MenuTheme).accentText;
        for (int i = 0; i < 8; ++i) {
            const float a = static_cast<float>(i) * 3.14159265f / 4.0f;
            const Vector2 d{std::cos(a), std::sin(a)};
            p.DrawLine(c + d * 18.0f, c + d * 34.0f, 12.0f, ink);
        }
        p.FillCircle(c, 26.0f, ink);
        p.FillCircle(c, 10.0f, art::PaletteForTheme(MenuTheme).accent);
    });
    return sprite;
}

// A left arrow for the back buttons.
engine::Sprite BackIcon() {
    static const engine::Sprite sprite = Draw(80, 80, "Menu/Back", [](Painter& p, Vector2 c) {
        const Color ink = art::PaletteForTheme(MenuTheme).accentText;
        p.DrawLine({c.x - 22.0f, c.y}, {c.x + 24.0f, c.y}, 12.0f, ink);
        p.DrawLine({c.x - 26.0f, c.y}, {c.x - 4.0f, c.y - 22.0f}, 12.0f, ink);
        p.DrawLine({c.x - 26.0f, c.y}, {c.x - 4.0f, c.y + 22.0f}, 12.0f, ink);
    });
    return sprite;
}

// A theme's card: its stage gradient and light in a rounded frame of its accent, with a disc
// in its light colour on the left where the name does not reach.
engine::Sprite ThemeCard(const std::string& theme) {
    const art::ThemePalette palette = art::PaletteForTheme(theme);
    return Draw(400, 220, "Menu/Card/" + theme, [&](Painter& p, Vector2 c) {
        p.FillRoundedRect({4, 10, 392, 206}, 40, art::Lighten(palette.accent, -0.45f));
        p.FillRoundedRect(
            {4, 4, 392, 204}, 40,
            engine::Paint::Linear({0, 4}, {0, 208}, palette.stageTop, palette.stageBottom));
        // The stage light washing down from the top.
        p.FillRoundedRect({4, 4, 392, 204}, 40,
                          engine::Paint::Linear({0, 4}, {0, 150}, palette.light.WithAlpha(0.45f),
                                                palette.light.WithAlpha(0.0f)));
        p.StrokeRoundedRect({8, 8, 384, 196}, 36, 6, palette.accent);
        p.FillCircle({70, c.y}, 40,
                     engine::Paint::Radial({70, c.y - 12}, 40, palette.light, palette.floor));
        p.FillCircle({62, c.y + 12}, 11, Color::White());
        p.DrawLine({71, c.y + 12}, {71, c.y - 22}, 6, Color::White());
    });
}

// A white rounded panel for dialogs, sliced and tinted where it is used.
engine::Sprite CardSprite() {
    static const engine::Sprite sprite = [] {
        engine::Sprite card = Draw(200, 200, "Menu/Card", [](Painter& p, Vector2) {
            p.FillRoundedRect({0, 0, 200, 200}, 60, Color::White());
            p.StrokeRoundedRect({3, 3, 194, 194}, 57, 6, Color{0.8f, 0.8f, 0.9f, 1.0f});
        });
        card.border = {70, 70, 70, 70};
        return card;
    }();
    return sprite;
}

// An unlocked theme's card: its card in a gold frame with a star in the corner.
engine::Sprite UnlockedThemeCard(const std::string& theme) {
    const engine::Sprite card = ThemeCard(theme);
    return Draw(400, 220, "Menu/CardUnlocked/" + theme, [&](Painter& p, Vector2) {
        p.DrawImage(card.texture.GetImage(), 0, 0);
        const Color gold = Color::FromRgba8(0xff, 0xc8, 0x3a);
        p.StrokeRoundedRect({8, 8, 384, 196}, 36, 8, gold);
        std::vector<Vector2> star;
        for (int i = 0; i < 10; ++i) {
            const float a = -3.14159265f / 2.0f + static_cast<float>(i) * 3.14159265f / 5.0f;
            const float r = i % 2 == 0 ? 24.0f : 10.0f;
            star.push_back({360.0f + r * std::cos(a), 44.0f + r * std::sin(a)});
        }
        p.FillPolygon(star, gold);
    });
}

// A tile of faint sparkles that repeats seamlessly, for the home screen's drifting layer.
engine::Texture SparkleTile() {
    static const engine::Sprite sprite = Draw(270, 270, "Menu/Sparkles", [](Painter& p, Vector2) {
        const Vector2 spots[] = {{30, 40},   {120, 90},  {210, 30},  {60, 170},
                                 {170, 200}, {240, 140}, {100, 250}, {15, 120}};
        for (std::size_t i = 0; i < std::size(spots); ++i) {
            const float r = 3.0f + static_cast<float>(i % 3) * 2.0f;
            p.FillCircle(spots[i], r * 2.5f, Color::White().WithAlpha(0.05f));
            p.FillCircle(spots[i], r, Color::White().WithAlpha(0.22f));
        }
    });
    return sprite.texture;
}

// "DJ_rat" -> "DJ Rat", "harbor" -> "Harbor".
std::string DisplayName(std::string name) {
    bool wordStart = true;
    for (char& ch : name) {
        if (ch == '_') {
            ch = ' ';
        }
        if (wordStart) {
            ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
        }
        wordStart = ch == ' ';
    }
    return name;
}

// The theme of button `index`: a button past the names still gets a card, in the first theme's
// colours.
std::string CardTheme(const std::vector<std::string>& names, std::size_t index) {
    return index < names.size() ? names[index] : std::string(MenuTheme);
}

engine::Text& AddLabel(GameObject& parent, const std::string& name, const std::string& text,
                       Vector2 center, Vector2 size, float fontSize, Color color) {
    GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    Rect(object).SetAnchoredPosition(center);
    Rect(object).SetSizeDelta(size);
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    label.SetRaycastTarget(false);
    return label;
}

engine::UiImage& AddPicture(GameObject& parent, const std::string& name, Vector2 center,
                            Vector2 size, Color color) {
    GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    Rect(object).SetAnchoredPosition(center);
    Rect(object).SetSizeDelta(size);
    auto& image = object.AddComponent<engine::UiImage>();
    image.SetColor(color);
    image.SetRaycastTarget(false);
    return image;
}

// A picture that fills `object` (and, in a window wider or taller than the game, the window
// around it) and sits under everything else in its parent.
void Backdrop(GameObject& content, const engine::Sprite& sprite) {
    engine::UiImage& image =
        AddPicture(content, "Backdrop", {0.0f, 0.0f}, {1080.0f, 1920.0f}, Color::White());
    image.SetSprite(sprite);
    Kivo::Runtime::FillParent(Rect(image.GetGameObject()));
    image.GetGameObject().AddComponent<Kivo::Runtime::ScreenBackdrop>();
    image.GetGameObject().GetTransform().SetAsFirstSibling();
}

GameObject* Find(GameObject& root, const std::string& path) {
    return root.Find(path);
}

void AddPressEffect(GameObject& object) {
    if (object.GetComponent<Kivo::Runtime::ButtonScaleEffect>() == nullptr) {
        object.AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    }
}

// A wide rounded button in the accent colour with its caption.
void WideButton(GameObject* object, const std::string& caption, float fontSize) {
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->GetComponent<engine::UiImage>()) {
        image->SetSprite(MenuArt().button);
        image->SetType(engine::UiImage::Type::Sliced);
        image->SetColor(Color::White());
    }
    AddLabel(*object, "Caption", caption, {0.0f, 4.0f}, Rect(*object).SizeDelta(), fontSize,
             art::PaletteForTheme(MenuTheme).accentText);
    AddPressEffect(*object);
}

// A round button with a glyph and its caption underneath.
void RoundButton(GameObject* object, const engine::Sprite& icon, const std::string& caption) {
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->GetComponent<engine::UiImage>()) {
        image->SetSprite(MenuArt().roundButton);
        image->SetColor(Color::White());
    }
    AddPicture(*object, "Icon", {0.0f, 0.0f}, {80.0f, 80.0f}, Color::White()).SetSprite(icon);
    AddLabel(*object, "Caption", caption, {0.0f, -100.0f}, {240.0f, 56.0f}, 34.0f, Color::White());
    AddPressEffect(*object);
}

// The dark veil and the card of a dialog, under the dialog's own controls, with its title. The
// card reaches the close button's corner (540 - 110 across, 700 up) when it is tall.
GameObject& DialogCard(GameObject& content, const std::string& title, float height, float top) {
    engine::UiImage& veil = AddPicture(content, "Veil", {0.0f, 0.0f}, {1080.0f, 1920.0f}, Veil);
    Kivo::Runtime::FillParent(Rect(veil.GetGameObject()));
    // The veil darkens the window around the game as well.
    veil.GetGameObject().AddComponent<Kivo::Runtime::ScreenBackdrop>();
    engine::UiImage& card =
        AddPicture(content, "Card", {0.0f, top - height / 2.0f}, {860.0f, height}, CardColor);
    card.SetSprite(CardSprite());
    card.SetType(engine::UiImage::Type::Sliced);
    card.GetGameObject().GetTransform().SetAsFirstSibling();
    veil.GetGameObject().GetTransform().SetAsFirstSibling();
    AddLabel(card.GetGameObject(), "Title", title, {0.0f, height / 2.0f - 130.0f}, {700.0f, 120.0f},
             72.0f, Color::White());
    return card.GetGameObject();
}

void CloseButtonLook(GameObject* close) {
    if (close == nullptr) {
        return;
    }
    if (auto* image = close->GetComponent<engine::UiImage>()) {
        image->SetSprite(MenuArt().roundButton);
        image->SetColor(Color::White());
    }
    AddLabel(*close, "Caption", "X", {0.0f, 0.0f}, {140.0f, 140.0f}, 64.0f,
             art::PaletteForTheme(MenuTheme).accentText);
    AddPressEffect(*close);
}

void CloseButton(GameObject& content) {
    CloseButtonLook(Find(content, "_btnClose"));
}

// The banner's strip along the bottom (50 dp at 3 canvas units per dp) is kept free of
// controls, whatever the height of the screen.
constexpr float BannerStrip = 150.0f;
constexpr float AboveBannerGap = 30.0f;

// Pins a control to the bottom edge, just above the banner's strip; returns its top edge.
float AboveBanner(GameObject* object) {
    if (object == nullptr) {
        return BannerStrip;
    }
    engine::RectTransform& rect = Rect(*object);
    const float height = rect.SizeDelta().y;
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetAnchoredPosition(
        {rect.AnchoredPosition().x, BannerStrip + AboveBannerGap + height / 2});
    return BannerStrip + AboveBannerGap + height;
}

// A native-ad view over the bottom controls, only on screens of 1:2 and taller where the
// layout leaves room for it; on the tallest screens a larger one, a little higher.
void AddNativeViews(Kivo::Runtime::KivoPanel& panel, GameObject& content, float bottom) {
    auto* group = panel.canvasGroup.Get();
    if (group == nullptr) {
        group = panel.GetGameObject().GetComponent<engine::CanvasGroup>();
    }
    if (group == nullptr) {
        return;
    }
    GameObject& area = content.CreateChild<engine::RectTransform>("nativeAds");
    Kivo::Runtime::FillParent(Rect(area));
    area.AddComponent<Kivo::Runtime::ActiveNativeAdsFollowRatio>();
    // Each view waits, inactive, for the fitter to pick it: its loader asks for an ad when it
    // first comes on, so a screen loads only the ad it can show.
    auto place = [&](const std::string& name, float y, Vector2 size) -> GameObject& {
        GameObject& view = area.CreateChild<engine::RectTransform>(name);
        view.SetActive(false);
        Rect(view).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
        Rect(view).SetAnchoredPosition({0.0f, y + size.y / 2});
        Rect(view).SetSizeDelta(size);
        AddNativeAdsLoadOnce(view, "nativeAd", {0.0f, 0.0f}, size, *group);
        // The ad's button presses like every other button of the menus.
        if (GameObject* cta = view.Find("nativeAd/itemNativeAds/btnCta")) {
            AddPressEffect(*cta);
        }
        return view;
    };
    auto& fitter = area.AddComponent<Kivo::Runtime::SetPositionAdvertyAd>();
    fitter._9_16_Objs.emplace_back(place("_nativeAds_9_16", bottom + 30.0f, {1000.0f, 200.0f}));
    fitter._9_21_Objs.emplace_back(place("_nativeAds_9_21", bottom + 60.0f, {1000.0f, 300.0f}));
}

GameObject& Content(Kivo::Runtime::KivoPanel& panel) {
    GameObject* content = panel.GetGameObject().Find("content");
    return content != nullptr ? *content : panel.GetGameObject();
}

void DressMode(PanelMode& panel) {
    GameObject& content = Content(panel);
    Backdrop(content, MenuArt().background);
    AddLabel(content, "Title", "Kivo Beats", {0.0f, 600.0f}, {1000.0f, 200.0f}, 130.0f,
             Color::White());
    AddLabel(content, "Subtitle", "Pick a way to play", {0.0f, 440.0f}, {1000.0f, 90.0f}, 52.0f,
             Color::White().WithAlpha(0.8f));
    WideButton(Find(content, "_btnNormalMode"), "Normal", 84.0f);
    WideButton(Find(content, "_btnDjMode"), "DJ", 84.0f);
    RoundButton(Find(content, "_btnSettings"), GearIcon(), "Settings");
    WideButton(Find(content, "_btnMybeats"), "My Beats", 56.0f);
    AddNativeViews(panel, content, AboveBanner(Find(content, "_btnMybeats")));
}

// Captions and press effects; the cards come later (PutThemeCards).
void DressThemeButtons(const std::vector<engine::Ref<engine::Button>>& buttons,
                       const std::vector<std::string>& names) {
    // One size for the whole set, small enough for its longest name.
    std::size_t longest = 0;
    for (const std::string& name : names) {
        longest = std::max(longest, name.size());
    }
    const float fontSize = longest > 8 ? 40.0f : 50.0f;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* button = buttons[i].Get();
        if (button == nullptr) {
            continue;
        }
        GameObject& object = button->GetGameObject();
        const std::string caption = DisplayName(CardTheme(names, i));
        AddLabel(object, "Caption", caption, {50.0f, 0.0f}, {280.0f, 120.0f}, fontSize,
                 Color::White());
        AddPressEffect(object);
    }
}

template <class Cards>
void PutThemeCards(const std::vector<engine::Ref<engine::Button>>& buttons,
                   const std::vector<std::string>& names, const Cards& card) {
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        engine::Button* button = buttons[i].Get();
        if (button == nullptr) {
            continue;
        }
        if (auto* image = button->GetGameObject().GetComponent<engine::UiImage>()) {
            image->SetSprite(card(CardTheme(names, i)));
            image->SetColor(Color::White());
        }
    }
}

// The home screen's pictures that no other screen shows: a card per theme, the gold-framed
// cards of the unlockable themes and the DJ stage. Drawn on workers, touching no object; the
// step it returns puts them on.
PanelArtOnShow::Dress DrawHomePictures(const std::vector<std::string>& normal,
                                       const std::vector<std::string>& dj) {
    // The cards are drawn on workers at once, then handed out in order.
    std::map<std::string, std::shared_future<engine::Sprite>> drawing;
    std::vector<std::future<engine::Sprite>> unlockedDrawing;
    for (const auto* names : {&normal, &dj}) {
        for (std::size_t i = 0; i < names->size(); ++i) {
            const std::string theme = CardTheme(*names, i);
            if (!drawing.contains(theme)) {
                drawing.emplace(theme, std::async(std::launch::async, ThemeCard, theme).share());
            }
        }
    }
    for (std::size_t i = 1; i <= 2 && i < normal.size(); ++i) {
        unlockedDrawing.push_back(std::async(std::launch::async, UnlockedThemeCard, normal[i]));
    }
    const engine::Sprite djStage = DjStage();
    auto cards = std::make_shared<std::map<std::string, engine::Sprite>>();
    for (auto& [theme, sprite] : drawing) {
        cards->emplace(theme, sprite.get());
    }
    std::vector<engine::Sprite> unlocked;
    for (std::future<engine::Sprite>& sprite : unlockedDrawing) {
        unlocked.push_back(sprite.get());
    }
    return [cards, unlocked, djStage](Kivo::Runtime::KivoPanel& live) {
        auto& panel = static_cast<HomePanel&>(live);
        const auto card = [&cards](const std::string& theme) {
            const auto found = cards->find(theme);
            return found != cards->end() ? found->second : ThemeCard(theme);
        };
        PutThemeCards(panel._listeBtnBopli, panel.themeNames, card);
        PutThemeCards(panel._listeBtnBopliModeDj, panel.themeNamesModeDj, card);
        if (GameObject* stage = panel._bgDj.Get()) {
            if (auto* image = stage->GetComponent<engine::UiImage>()) {
                image->SetSprite(djStage);
            }
        }
        // Normal themes 1 and 2 when their "UnlockMode" key says so; a screen that is showing
        // already has looked for these and found none.
        panel._lstUnLock = unlocked;
        for (std::size_t entry = 0; entry < unlocked.size(); ++entry) {
            const std::size_t button = entry + 1;
            const std::string key = HomePanel::UnlockModeKey + std::to_string(button);
            if (engine::PlayerPrefs::GetInt(key, 0) != 1 || button >= panel._listeBtnBopli.size()) {
                continue;
            }
            if (engine::Button* target = panel._listeBtnBopli[button].Get()) {
                if (auto* image = target->GetGameObject().GetComponent<engine::UiImage>()) {
                    image->SetSprite(unlocked[entry]);
                }
            }
        }
    };
}

void DressHome(HomePanel& panel) {
    GameObject& content = Content(panel);
    // Each mode's stage behind everything; they take no touches. The DJ one is drawn with the
    // cards.
    for (GameObject* object : {panel._bgDj.Get(), panel._bgNormal.Get()}) {
        if (object == nullptr) {
            continue;
        }
        auto& image = object->AddComponent<engine::UiImage>();
        if (object == panel._bgNormal.Get()) {
            image.SetSprite(MenuArt().background);
        }
        image.SetRaycastTarget(false);
        object->AddComponent<Kivo::Runtime::ScreenBackdrop>();
        object->GetTransform().SetAsFirstSibling();
    }
    if (GameObject* logo = panel._logoOfNormalMode.Get()) {
        AddLabel(*logo, "Caption", "Normal mode", {0.0f, 0.0f}, {1000.0f, 200.0f}, 100.0f,
                 Color::White());
    }
    if (GameObject* logo = panel._logoOfDjMode.Get()) {
        AddLabel(*logo, "Caption", "DJ mode", {0.0f, 0.0f}, {1000.0f, 200.0f}, 100.0f,
                 Color::White());
    }
    // Sparkles drifting over both stages, under every control.
    if (panel._rawScrollFx.Get() == nullptr) {
        GameObject& layer = content.CreateChild<engine::RectTransform>("_rawScrollFx");
        Kivo::Runtime::FillParent(Rect(layer));
        auto& raw = layer.AddComponent<engine::RawImage>();
        raw.SetTexture(SparkleTile());
        // Tiles of 270 canvas units across the 1080 x 1920 reference.
        raw.SetUvRect({0.0f, 0.0f, 4.0f, 1920.0f / 270.0f});
        raw.SetRaycastTarget(false);
        layer.GetTransform().SetSiblingIndex(2);
        panel._rawScrollFx = raw;
    }
    // Captions now, pictures when the screen first shows (or sooner, when asked to).
    DressThemeButtons(panel._listeBtnBopli, panel.themeNames);
    DressThemeButtons(panel._listeBtnBopliModeDj, panel.themeNamesModeDj);
    panel.GetGameObject().AddComponent<PanelArtOnShow>().Set(
        panel, [normal = panel.themeNames, dj = panel.themeNamesModeDj] {
            return DrawHomePictures(normal, dj);
        });
    RoundButton(Find(content, "_btnBackHome"), BackIcon(), "Back");
    RoundButton(Find(content, "_btnSettings"), GearIcon(), "Settings");
    WideButton(Find(content, "_btnMyBeats"), "My Beats", 56.0f);
    AddNativeViews(panel, content, AboveBanner(Find(content, "_btnMyBeats")));
}

void DressHelp(PanelTutInGamePlay& panel) {
    GameObject& content = Content(panel);
    GameObject& card = DialogCard(content, "How to play", 1300.0f, 740.0f);
    auto& text = AddLabel(card, "Body",
                          "Drag a sound onto a singer to add it to the song.\n\n"
                          "In DJ mode tap a pad: it joins at the next loop start.\n\n"
                          "Tap REC to record your beat, then find it in My Beats.",
                          {0.0f, -60.0f}, {780.0f, 800.0f}, 50.0f, Color::White());
    text.SetWrap(true);
    CloseButton(content);
}

void DressQuit(PanelQuitGame& panel) {
    GameObject& content = Content(panel);
    DialogCard(content, "Quit Kivo Beats?", 460.0f, 220.0f);
    WideButton(panel._btnQuit.Get() ? &panel._btnQuit->GetGameObject() : nullptr, "Quit", 60.0f);
    WideButton(panel._btnStay.Get() ? &panel._btnStay->GetGameObject() : nullptr, "Stay", 60.0f);
}

}  // namespace

namespace menu {

const art::UiArt& Art() {
    return MenuArt();
}
engine::Sprite Card() {
    return CardSprite();
}
engine::Color CardColour() {
    return CardColor;
}
engine::Color VeilColour() {
    return Veil;
}
engine::Text& Label(GameObject& parent, const std::string& name, const std::string& text,
                    Vector2 center, Vector2 size, float fontSize, Color color) {
    return AddLabel(parent, name, text, center, size, fontSize, color);
}
engine::UiImage& Picture(GameObject& parent, const std::string& name, Vector2 center, Vector2 size,
                         Color color) {
    return AddPicture(parent, name, center, size, color);
}
void Wide(GameObject* object, const std::string& caption, float fontSize) {
    WideButton(object, caption, fontSize);
}
void Close(GameObject* object) {
    CloseButtonLook(object);
}
void PressEffect(GameObject& object) {
    AddPressEffect(object);
}

}  // namespace menu

void DrawMenuArt() {
    (void)MenuArt();
    (void)GearIcon();
    (void)BackIcon();
    (void)CardSprite();
    (void)SparkleTile();
}

void DressHomePicturesNow() {
    auto& home = Kivo::Runtime::KivoPanel::GetPanel<HomePanel>();
    if (auto* pictures = home.GetGameObject().GetComponent<PanelArtOnShow>()) {
        pictures->Finish();
    }
}

void DressMenuPanels() {
    using Kivo::Runtime::KivoPanel;
    // The settings and ad-break dialogs are built whole, look included, by their own builders.
    RegisterSettingsLayouts();
    DressMode(KivoPanel::GetPanel<PanelMode>());
    DressHome(KivoPanel::GetPanel<HomePanel>());
    (void)KivoPanel::GetPanel<SettingPanel>();
    (void)KivoPanel::GetPanel<PanelAudioMidi>();
    DressHelp(KivoPanel::GetPanel<PanelTutInGamePlay>());
    (void)KivoPanel::GetPanel<PanelArtBreak>();
    DressQuit(KivoPanel::GetPanel<PanelQuitGame>());
}

}  // namespace content::layouts
