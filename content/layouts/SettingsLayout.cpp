/*
 * Builds the settings dialog and the ad break dialog as prefabs and registers them by name. Both
 * builders follow one path: dialog::MakeDialog creates the panel and returns its content object,
 * the widgets are built under that, and references to the ones the panel works with are stored in
 * its fields. The settings dialog holds two blocks, settings and pause, on one card, with only the
 * settings block active at first.
 */
#include "content/layouts/SettingsLayout.h"

#include <string>

#include "content/layouts/AudioMidiLayout.h"
#include "content/layouts/DialogKit.h"
#include "content/layouts/MenuKit.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/HieuUngChuyenMan.h"
#include "game/screens/PanelArtBreak.h"
#include "game/screens/SettingPanel.h"

namespace content::layouts {
namespace {

using dialog::Art;
using dialog::MakeButton;
using dialog::MakeGroup;
using dialog::MakeRect;
using dialog::Rect;
using engine::Color;
using engine::GameObject;
using engine::Vector2;

// One switch: a light row with the setting's glyph and name, and its on/off picture on the
// right.
engine::Button& SwitchRow(GameObject& parent, const std::string& name, const std::string& caption,
                          const engine::Sprite& glyph, float y,
                          engine::Ref<engine::UiImage>& stateOut) {
    // MakeButton must already have put a UiImage on the row, because the face is fetched below
    // rather than added.
    engine::Button& button = MakeButton(parent, name, {0.0f, y}, {720.0f, 124.0f});
    GameObject& row = button.GetGameObject();
    auto* face = row.GetComponent<engine::UiImage>();
    face->SetSprite(menu::Card());
    face->SetType(engine::UiImage::Type::Sliced);
    face->SetColor(Color::White().WithAlpha(0.1f));
    // On a row that reaches 360 each way, the glyph covers -322 to -238, the caption -190 to 110
    // and the state picture 182 to 318, so none of them overlap.
    menu::Picture(row, "Icon", {-280.0f, 0.0f}, {84.0f, 84.0f}, Color::White()).SetSprite(glyph);
    auto& label = menu::Label(row, "Caption", caption, {-40.0f, 0.0f}, {300.0f, 100.0f}, 54.0f,
                              Color::White());
    label.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Middle);
    // The object's name comes from the visible caption: "Music" gives "_imgMusic". Rewording a
    // caption therefore renames this object too.
    engine::UiImage& state =
        menu::Picture(row, "_img" + caption, {250.0f, 0.0f}, {136.0f, 76.0f}, Color::White());
    // The row starts out showing "on"; the picture is handed out so that the panel can change it
    // to match the real setting.
    state.SetSprite(Art().switchOn);
    stateOut = state;
    menu::PressEffect(row);
    return button;
}

// The row that opens "Audio and MIDI": a light row like the switches', with an arrow.
engine::Button& AudioMidiRow(GameObject& parent, float y) {
    // TextTile fills this reference with the label it makes, so the text can only be set after the
    // call.
    engine::Ref<engine::Text> caption;
    engine::Button& button =
        dialog::TextTile(parent, "_btnAudioMidi", {0.0f, y}, {720.0f, 100.0f}, 48.0f, caption);
    GameObject& row = button.GetGameObject();
    caption->SetText("Audio and MIDI");
    menu::Picture(row, "Icon", {-280.0f, 0.0f}, {72.0f, 72.0f}, Color::White())
        .SetSprite(Art().sound);
    menu::Label(row, "Arrow", ">", {300.0f, 0.0f}, {80.0f, 100.0f}, 60.0f, Color::White());
    return button;
}

}  // namespace

// Returns the panel's own object, not the content or the body, so the caller gets the root of the
// whole dialog.
GameObject& BuildSettingPanel(engine::Transform* parent) {
    SettingPanel* panel = nullptr;
    GameObject& content = dialog::MakeDialog(parent, panel);

    // Both blocks and the exit button hang under this body, so the scale effect moves the whole
    // card as one.
    GameObject& body = MakeRect(content, "_fxAreaSetting", {0.0f, 0.0f}, {880.0f, 1400.0f});
    dialog::CardPicture(body);
    auto& fx = body.AddComponent<Kivo::Runtime::HieuUngChuyenMan>();
    fx.isScale = true;
    // Width and height grow from 0.6 to full size; depth is 1 at both ends.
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
    // Rows are 124 tall and 132 apart (480, 348, 216), which leaves 8 units between them. A new
    // row has to keep that step or move the ones below it.
    panel->_btnMusic =
        SwitchRow(settings, "_btnMusic", "Music", Art().music, 480.0f, panel->_imgMusic);
    panel->_btnSound =
        SwitchRow(settings, "_btnSound", "Sound", Art().sound, 348.0f, panel->_imgSound);
    panel->_btnVibration = SwitchRow(settings, "_btnVibration", "Vibration", Art().vibration,
                                     216.0f, panel->_imgVibration);
    // Above the dialog's MREC place, which takes the lower half of the card.
    panel->_btnAudioMidi = AudioMidiRow(settings, 98.0f);
    menu::Label(settings, "Note", "Saved as you tap", {0.0f, -580.0f}, {700.0f, 60.0f}, 36.0f,
                Color::White().WithAlpha(0.6f));
    // The three switches share one pair of pictures, though the panel keeps a separate field for
    // each.
    panel->_onMusic = panel->_onSound = panel->_onVibration = Art().switchOn;
    panel->_offmusic = panel->_offSound = panel->_offVibration = Art().switchOff;

    GameObject& pause = MakeGroup(body, "_contanierPause");
    panel->_contanierPause = pause;
    menu::Label(pause, "Title", "Paused", {0.0f, 400.0f}, {640.0f, 120.0f}, 80.0f, Color::White());
    menu::Label(pause, "Note", "Muted until you resume", {0.0f, 250.0f}, {760.0f, 80.0f}, 40.0f,
                Color::White().WithAlpha(0.7f));
    panel->_btnResume = dialog::ActionButton(pause, "_btnResume", "Resume", Art().resume, 40.0f);
    panel->_btnHome = dialog::ActionButton(pause, "_btnHome", "Home", Art().home, -200.0f);
    // The pause block lies over the same area as the settings block, so it starts inactive to keep
    // the two from drawing over each other.
    pause.SetActive(false);

    // A child of the body and not of either block, so it stays whichever block is active. It
    // reaches 430 by 690 on a card with edges at 440 and 700.
    engine::Button& exit = MakeButton(body, "_btnExit", {360.0f, 620.0f}, {140.0f, 140.0f});
    menu::Close(&exit.GetGameObject());
    exit.GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    panel->_btnExit = exit;
    return panel->GetGameObject();
}

GameObject& BuildPanelArtBreak(engine::Transform* parent) {
    PanelArtBreak* panel = nullptr;
    GameObject& content = dialog::MakeDialog(parent, panel);
    GameObject& card = MakeRect(content, "Card", {0.0f, 0.0f}, {800.0f, 760.0f});
    dialog::CardPicture(card);
    menu::Label(card, "Title", "Ad break", {0.0f, 260.0f}, {700.0f, 120.0f}, 80.0f, Color::White());
    // The track, the filling ring and the badge share this centre, so moving it keeps them
    // concentric.
    const Vector2 ringAt{0.0f, -10.0f};
    // The faint full ring has the same sprite and size as the one over it, so it shows the part
    // that is not filled yet.
    menu::Picture(card, "Track", ringAt, {300.0f, 300.0f}, Color::White().WithAlpha(0.18f))
        .SetSprite(Art().countdownRing);
    engine::UiImage& ring =
        menu::Picture(card, "_imgFillAmount", ringAt, {300.0f, 300.0f}, Color::White());
    ring.SetSprite(Art().countdownRing);
    // A filled image draws only its fill amount, here starting from the top. At 0 the ring is
    // empty until the panel raises it.
    ring.SetType(engine::UiImage::Type::Filled);
    ring.SetFillOrigin(engine::FillOrigin::Top);
    ring.SetFillAmount(0.0f);
    panel->_imgFillAmount = ring;
    menu::Label(card, "Badge", "AD", ringAt, {240.0f, 160.0f}, 96.0f, Color::White());
    // The text is only a starting value; the panel gets the label so that it can write the running
    // count.
    panel->_txtCountingDown = menu::Label(card, "_txtCountingDown", "AD BREAK IN ... 3",
                                          {0.0f, -260.0f}, {740.0f, 100.0f}, 56.0f, Color::White());
    return panel->GetGameObject();
}

// The builders are passed as functions, so no panel is created here.
void RegisterSettingsLayouts() {
    engine::Resources::Register("Panels/SettingPanel", BuildSettingPanel);
    engine::Resources::Register("Panels/PanelArtBreak", BuildPanelArtBreak);
    RegisterAudioMidiLayout();
}

}  // namespace content::layouts
