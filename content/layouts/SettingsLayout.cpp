#include "content/layouts/SettingsLayout.h"

#include <string>

#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/layouts/MenuKit.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/AudioOutputChoice.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/HieuUngChuyenMan.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/ScreenBackdrop.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/SettingPanel.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

RectTransform& Rect(GameObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

const art::SettingsArt& Art() {
    static const art::SettingsArt art =
        art::DrawSettingsArt(art::PaletteForTheme(menu::MenuTheme), "Menu");
    return art;
}

GameObject& MakeRect(GameObject& parent, const std::string& name, Vector2 center, Vector2 size) {
    GameObject& object = parent.CreateChild<RectTransform>(name);
    Rect(object).SetAnchoredPosition(center);
    Rect(object).SetSizeDelta(size);
    return object;
}

GameObject& MakeGroup(GameObject& parent, const std::string& name) {
    GameObject& object = parent.CreateChild<RectTransform>(name);
    Kivo::Runtime::FillParent(Rect(object));
    return object;
}

// A hidden panel of kind T with its pop-in body "content" under a dark veil that takes the
// touches meant for the screens below; returns the body.
template <class T>
GameObject& MakeDialog(engine::Transform* parent, T*& panelOut) {
    GameObject& object =
        GameObject::Create<RectTransform>(std::string(engine::SimpleTypeName<T>()), parent);
    Kivo::Runtime::FillParent(Rect(object));
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    T& panel = object.AddComponent<T>();
    GameObject& content = MakeGroup(object, "content");
    panel.contentTrans = &Rect(content);
    GameObject& veil = MakeGroup(content, "Veil");
    veil.AddComponent<engine::UiImage>().SetColor(menu::VeilColour());
    // It darkens the window around the game as well.
    veil.AddComponent<Kivo::Runtime::ScreenBackdrop>();
    panelOut = &panel;
    return content;
}

engine::UiImage& CardPicture(GameObject& parent) {
    engine::UiImage& card =
        menu::Picture(parent, "Card", {0.0f, 0.0f}, {100.0f, 100.0f}, menu::CardColour());
    Kivo::Runtime::FillParent(Rect(card.GetGameObject()));
    card.SetSprite(menu::Card());
    card.SetType(engine::UiImage::Type::Sliced);
    return card;
}

engine::Button& MakeButton(GameObject& parent, const std::string& name, Vector2 center,
                           Vector2 size) {
    GameObject& object = MakeRect(parent, name, center, size);
    object.AddComponent<engine::UiImage>();
    return object.AddComponent<engine::Button>();
}

// One switch: a light row with the setting's glyph and name, and its on/off picture on the
// right.
engine::Button& SwitchRow(GameObject& parent, const std::string& name, const std::string& caption,
                          const engine::Sprite& glyph, float y,
                          engine::Ref<engine::UiImage>& stateOut) {
    engine::Button& button = MakeButton(parent, name, {0.0f, y}, {720.0f, 124.0f});
    GameObject& row = button.GetGameObject();
    auto* face = row.GetComponent<engine::UiImage>();
    face->SetSprite(menu::Card());
    face->SetType(engine::UiImage::Type::Sliced);
    face->SetColor(Color::White().WithAlpha(0.1f));
    menu::Picture(row, "Icon", {-280.0f, 0.0f}, {84.0f, 84.0f}, Color::White()).SetSprite(glyph);
    auto& label = menu::Label(row, "Caption", caption, {-40.0f, 0.0f}, {300.0f, 100.0f}, 54.0f,
                              Color::White());
    label.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    engine::UiImage& state =
        menu::Picture(row, "_img" + caption, {250.0f, 0.0f}, {136.0f, 76.0f}, Color::White());
    state.SetSprite(Art().switchOn);
    stateOut = state;
    menu::PressEffect(row);
    return button;
}

// A wide accent button with a glyph left of its caption.
engine::Button& ActionButton(GameObject& parent, const std::string& name,
                             const std::string& caption, const engine::Sprite& glyph, float y) {
    engine::Button& button = MakeButton(parent, name, {0.0f, y}, {620.0f, 170.0f});
    menu::Wide(&button.GetGameObject(), caption, 64.0f);
    // Room on the left for the glyph.
    if (GameObject* label = button.GetGameObject().Find("Caption")) {
        Rect(*label).SetAnchoredPosition({40.0f, 4.0f});
    }
    menu::Picture(button.GetGameObject(), "Icon", {-200.0f, 4.0f}, {80.0f, 80.0f},
                  art::PaletteForTheme(menu::MenuTheme).accentText)
        .SetSprite(glyph);
    return button;
}

// A light row or tile whose caption a setting rewrites.
engine::Button& TextTile(GameObject& parent, const std::string& name, Vector2 center, Vector2 size,
                         float fontSize, engine::Ref<engine::Text>& textOut) {
    engine::Button& button = MakeButton(parent, name, center, size);
    GameObject& tile = button.GetGameObject();
    auto* face = tile.GetComponent<engine::UiImage>();
    face->SetSprite(menu::Card());
    face->SetType(engine::UiImage::Type::Sliced);
    face->SetColor(Color::White().WithAlpha(0.1f));
    engine::Text& text = menu::Label(tile, "Caption", "", {0.0f, 0.0f},
                                     {size.x - 24.0f, size.y - 12.0f}, fontSize, Color::White());
    textOut = text;
    menu::PressEffect(tile);
    return button;
}

// The sound output, the MIDI controllers found and the way into MIDI learn, under the switches.
void OutputAndMidiRows(GameObject& settings, SettingPanel& panel) {
    panel._txtBufferSize = menu::Label(settings, "_txtBufferSize", "Sound output", {0.0f, 95.0f},
                                       {760.0f, 60.0f}, 38.0f, Color::White().WithAlpha(0.75f));
    panel._btnOutputDevice = TextTile(settings, "_btnOutputDevice", {0.0f, 20.0f}, {720.0f, 96.0f},
                                      40.0f, panel._txtOutputDevice);
    const int sizes = 5;  // 128 to 2048 frames
    for (int i = 0; i < sizes; ++i) {
        engine::Ref<engine::Text> caption;
        panel._lstBufferSize.emplace_back(TextTile(
            settings, "_lstBufferSize[" + std::to_string(i) + "]",
            {-296.0f + 148.0f * static_cast<float>(i), -100.0f}, {142.0f, 120.0f}, 27.0f, caption));
        panel._lstTxtBufferSize.push_back(caption);
    }
    panel._txtAudioMessage = menu::Label(settings, "_txtAudioMessage", "", {0.0f, -192.0f},
                                         {780.0f, 60.0f}, 32.0f, Color::White().WithAlpha(0.85f));
    panel._txtMidiDevices = menu::Label(settings, "_txtMidiDevices", SettingPanel::NoMidiText,
                                        {0.0f, -275.0f}, {760.0f, 60.0f}, 40.0f, Color::White());
    panel._btnMidiLearn =
        ActionButton(settings, "_btnMidiLearn", "MIDI learn", Art().sound, -410.0f);
    Rect(panel._btnMidiLearn->GetGameObject()).SetSizeDelta({620.0f, 130.0f});
}

// The learn block: a 4x4 grid of pads laid out as a pad controller's (pad 1 bottom left), its
// hint, and the way back.
void MidiLearnBlock(GameObject& body, SettingPanel& panel) {
    GameObject& learn = MakeGroup(body, "_contanierMidiLearn");
    panel._contanierMidiLearn = learn;
    menu::Label(learn, "Title", "MIDI learn", {0.0f, 610.0f}, {640.0f, 120.0f}, 80.0f,
                Color::White());
    panel._txtMidiLearn = menu::Label(learn, "_txtMidiLearn", SettingPanel::LearnHintText,
                                      {0.0f, 475.0f}, {780.0f, 70.0f}, 40.0f, Color::White());
    for (int pad = 0; pad < 16; ++pad) {
        const float x = -255.0f + 170.0f * static_cast<float>(pad % 4);
        const float y = -170.0f + 170.0f * static_cast<float>(pad / 4);
        engine::Ref<engine::Text> caption;
        panel._lstMidiPad.emplace_back(TextTile(learn, "_lstMidiPad[" + std::to_string(pad) + "]",
                                                {x, y}, {150.0f, 150.0f}, 38.0f, caption));
        panel._lstTxtMidiPad.push_back(caption);
    }
    panel._btnMidiShift = TextTile(learn, "_btnMidiShift", {0.0f, -300.0f}, {700.0f, 90.0f}, 36.0f,
                                   panel._txtMidiShift);
    panel._btnMidiLearnDone =
        ActionButton(learn, "_btnMidiLearnDone", "Done", Art().resume, -420.0f);
    Rect(panel._btnMidiLearnDone->GetGameObject()).SetSizeDelta({620.0f, 120.0f});
    menu::Label(learn, "Note", "Pads play the stage's slots in order", {0.0f, -580.0f},
                {780.0f, 60.0f}, 36.0f, Color::White().WithAlpha(0.6f));
    learn.SetActive(false);
}

}  // namespace

GameObject& BuildSettingPanel(engine::Transform* parent) {
    SettingPanel* panel = nullptr;
    GameObject& content = MakeDialog(parent, panel);

    GameObject& body = MakeRect(content, "_fxAreaSetting", {0.0f, 0.0f}, {880.0f, 1400.0f});
    CardPicture(body);
    auto& fx = body.AddComponent<Kivo::Runtime::HieuUngChuyenMan>();
    fx.isScale = true;
    fx.StartScale = engine::Vector3{0.6f, 0.6f, 1.0f};
    fx.EndScale = engine::Vector3::One();
    fx.TimeToPerformEffectsScale = 0.3f;
    fx.ParameterScale = 1.05f;
    fx.PercentTimeForScale = 0.6f;
    panel->_fxAreaSetting = fx;

    GameObject& settings = MakeGroup(body, "_contanierSettings");
    panel->_contanierSettings = settings;
    menu::Label(settings, "Title", "Settings", {0.0f, 610.0f}, {640.0f, 120.0f}, 80.0f,
                Color::White());
    panel->_btnMusic =
        SwitchRow(settings, "_btnMusic", "Music", Art().music, 470.0f, panel->_imgMusic);
    panel->_btnSound =
        SwitchRow(settings, "_btnSound", "Sound", Art().sound, 336.0f, panel->_imgSound);
    panel->_btnVibration = SwitchRow(settings, "_btnVibration", "Vibration", Art().vibration,
                                     202.0f, panel->_imgVibration);
    OutputAndMidiRows(settings, *panel);
    menu::Label(settings, "Note", "Saved as you tap", {0.0f, -580.0f}, {700.0f, 60.0f}, 36.0f,
                Color::White().WithAlpha(0.6f));
    MidiLearnBlock(body, *panel);
    panel->_outputChoice = panel->GetGameObject().AddComponent<AudioOutputChoice>();
    panel->_onMusic = panel->_onSound = panel->_onVibration = Art().switchOn;
    panel->_offmusic = panel->_offSound = panel->_offVibration = Art().switchOff;

    GameObject& pause = MakeGroup(body, "_contanierPause");
    panel->_contanierPause = pause;
    menu::Label(pause, "Title", "Paused", {0.0f, 400.0f}, {640.0f, 120.0f}, 80.0f, Color::White());
    menu::Label(pause, "Note", "Muted until you resume", {0.0f, 250.0f}, {760.0f, 80.0f}, 40.0f,
                Color::White().WithAlpha(0.7f));
    panel->_btnResume = ActionButton(pause, "_btnResume", "Resume", Art().resume, 40.0f);
    panel->_btnHome = ActionButton(pause, "_btnHome", "Home", Art().home, -200.0f);
    pause.SetActive(false);

    engine::Button& exit = MakeButton(body, "_btnExit", {360.0f, 620.0f}, {140.0f, 140.0f});
    menu::Close(&exit.GetGameObject());
    exit.GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    panel->_btnExit = exit;
    return panel->GetGameObject();
}

GameObject& BuildPanelArtBreak(engine::Transform* parent) {
    PanelArtBreak* panel = nullptr;
    GameObject& content = MakeDialog(parent, panel);
    GameObject& card = MakeRect(content, "Card", {0.0f, 0.0f}, {800.0f, 760.0f});
    CardPicture(card);
    menu::Label(card, "Title", "Ad break", {0.0f, 260.0f}, {700.0f, 120.0f}, 80.0f, Color::White());
    const Vector2 ringAt{0.0f, -10.0f};
    menu::Picture(card, "Track", ringAt, {300.0f, 300.0f}, Color::White().WithAlpha(0.18f))
        .SetSprite(Art().countdownRing);
    engine::UiImage& ring =
        menu::Picture(card, "_imgFillAmount", ringAt, {300.0f, 300.0f}, Color::White());
    ring.SetSprite(Art().countdownRing);
    ring.SetType(engine::UiImage::Type::Filled);
    ring.SetFillOrigin(engine::FillOrigin::Top);
    ring.SetFillAmount(0.0f);
    panel->_imgFillAmount = ring;
    menu::Label(card, "Badge", "AD", ringAt, {240.0f, 160.0f}, 96.0f, Color::White());
    panel->_txtCountingDown = menu::Label(card, "_txtCountingDown", "AD BREAK IN ... 3",
                                          {0.0f, -260.0f}, {740.0f, 100.0f}, 56.0f, Color::White());
    return panel->GetGameObject();
}

void RegisterSettingsLayouts() {
    engine::Resources::Register("Panels/SettingPanel", BuildSettingPanel);
    engine::Resources::Register("Panels/PanelArtBreak", BuildPanelArtBreak);
}

}  // namespace content::layouts
