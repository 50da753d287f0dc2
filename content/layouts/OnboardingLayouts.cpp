/*
 * Builds the two onboarding panels as object trees and registers their builders as resources. Each
 * builder gets a panel component and a content object from MakePanel, puts a backdrop and widgets
 * under the content, and stores references to them in the panel's lists, where position is
 * meaning: index i is the i-th topic, choice or singer. Small helpers share the button, pop and
 * slide set-ups. They also put elements into their starting state, scaled to zero, moved off
 * screen or inactive, so the finished tree waits for its panel's effects to bring them in.
 */
#include "content/layouts/OnboardingLayouts.h"

#include <array>
#include <string>
#include <vector>

#include "content/art/CharacterGeometry.h"
#include "content/art/CharacterPainter.h"
#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/layouts/MenuKit.h"
#include "content/layouts/RecordLayoutKit.h"
#include "content/sounds/DemoClips.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "game/screens/BtnTopicPanelInto.h"
#include "game/screens/ButtonScaleEffect.h"
#include "game/screens/HieuUngChuyenMan.h"
#include "game/screens/PanelDemoManage.h"
#include "game/screens/PanelIntoManage.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using engine::Vector3;
using Kivo::Runtime::HieuUngChuyenMan;
using namespace kit;

// Palette() alone is built from this name. Art() takes its pictures from the menus, so changing
// the theme here would recolour text and singers but leave the backdrop and button faces as the
// menus have them.
constexpr const char* Theme = "Nimbus";
constexpr float SlideSeconds = 0.45f;
constexpr float PopSeconds = 0.3f;
const Color Closed{0.42f, 0.40f, 0.52f, 1.0f};
const Color Mark{1.0f, 0.36f, 0.52f, 1.0f};

// The palette is made on the first call and kept for the life of the program, so callers may hold
// the reference.
const art::ThemePalette& Palette() {
    static const art::ThemePalette palette = art::PaletteForTheme(Theme);
    return palette;
}

// The menus' own pictures, in the same theme: drawn once for both.
const art::UiArt& Art() {
    return menu::Art();
}

// The menus' stage behind the whole panel, and around the game in a wider window.
void Backdrop(GameObject& content) {
    GameObject& backdrop = MakeGroup(content, "Backdrop");
    auto& image = backdrop.AddComponent<engine::UiImage>();
    image.SetSprite(Art().background);
    image.SetRaycastTarget(false);
    backdrop.AddComponent<Kivo::Runtime::ScreenBackdrop>();
}

// The continue button's face until the first topic tap: the accent button's shape in grey.
const engine::Sprite& ClosedButton() {
    static const engine::Sprite sprite = [] {
        engine::Image image(360, 120);
        engine::Painter painter(image);
        // The 4 pixel inset leaves an even transparent margin: 4 + 352 + 4 = 360 across and 4 +
        // 112 + 4 = 120 down.
        painter.FillRoundedRect({4, 4, 352, 112}, 52, Closed);
        engine::Sprite closed(engine::Texture(std::move(image), "Onboarding/Closed"));
        // The grey face takes the accent button's slice borders, so a sliced image can change
        // between the two sprites without its corners changing size.
        closed.border = Art().button.border;
        return closed;
    }();
    return sprite;
}

// A wide button with the menus' accent face and its caption.
engine::Button& WideButton(GameObject& parent, const std::string& name, const std::string& caption,
                           Vector2 center, Vector2 size, float fontSize) {
    // The button is made without a caption because its label needs the accent text colour.
    // MakeButton must put a UiImage on the button's object, as the face is used below without a
    // null check.
    engine::Button& button = MakeButton(parent, name, "", center, size, Color::White());
    auto* face = button.GetGameObject().GetComponent<engine::UiImage>();
    face->SetSprite(Art().button);
    face->SetType(engine::UiImage::Type::Sliced);
    MakeLabel(button.GetGameObject(), "Caption", caption, {0.0f, 4.0f}, size, fontSize)
        .SetColor(Palette().accentText);
    button.GetGameObject().AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    return button;
}

// An element that pops in from nothing and out again.
HieuUngChuyenMan& PopsIn(GameObject& object) {
    auto& effect = object.AddComponent<HieuUngChuyenMan>();
    effect.isScale = true;
    effect.StartScale = Vector3::Zero();
    effect.EndScale = Vector3::One();
    effect.TimeToPerformEffectsScale = PopSeconds;
    effect.ParameterScale = 1.1f;
    // The object already starts at the effect's StartScale. Without this it would stand at full
    // size until the effect first runs.
    object.GetTransform().SetLocalScale(Vector3::Zero());
    return effect;
}

// An element that slides in from `offScreen` to where it is laid out, and back out.
HieuUngChuyenMan& SlidesIn(GameObject& object, Vector2 offScreen) {
    auto& effect = object.AddComponent<HieuUngChuyenMan>();
    effect.isMoving = true;
    // The laid-out position must be read before the last step moves the object away. For the
    // continue button this keeps (0, -700) as the on-screen place, and the object then waits at
    // (0, -1500).
    effect.onScreenPosition = Rect(object).AnchoredPosition();
    effect.offScreenPosition = offScreen;
    effect.TimeToPerformEffects = SlideSeconds;
    Rect(object).SetAnchoredPosition(offScreen);
    return effect;
}

// A hint pill of the topic page: what one tap and two taps on a topic mean.
HieuUngChuyenMan& Hint(GameObject& page, const std::string& name, const std::string& text,
                       Vector2 center) {
    engine::UiImage& pill = MakeImage(page, name, center, {760.0f, 100.0f}, {0, 0, 0, 0.45f});
    Round(pill);
    pill.SetRaycastTarget(false);
    MakeLabel(pill.GetGameObject(), "Text", text, {0.0f, 0.0f}, {740.0f, 100.0f}, 46.0f);
    // The pill is both inactive and, through PopsIn, scaled to zero, so activating it is not
    // enough to make it visible; its effect has to run too.
    pill.GetGameObject().SetActive(false);
    return PopsIn(pill.GetGameObject());
}

constexpr std::array<const char*, 6> Topics{"Hip hop", "Pop",  "Electronic",
                                            "Rock",    "Jazz", "Lo-fi"};
constexpr std::array<const char*, 3> Descriptions{
    "I love listening to music", "I like mixing my own beats", "I make music all the time"};

// Builds one topic card: a button with its caption, three heart marks and the topic component that
// holds them. The index picks the caption and the place in the grid, so it must be below
// Topics.size().
BtnTopicPanelInto& Topic(GameObject& area, std::size_t i) {
    // Two columns, filled row by row: the parity of i picks the column and i / 2 the row. Topic 3
    // lands at (230, 0) and topic 5 at (230, -230). With cards of 420 by 190 the gaps are 40 both
    // ways.
    const Vector2 center{i % 2 == 0 ? -230.0f : 230.0f,
                         230.0f - 230.0f * static_cast<float>(i / 2)};
    engine::Button& button = MakeButton(area, "_lstBtnStepContinue[" + std::to_string(i) + "]", "",
                                        center, {420.0f, 190.0f}, Card);
    GameObject& object = button.GetGameObject();
    MakeLabel(object, "Caption", Topics[i], {-40.0f, 0.0f}, {300.0f, 120.0f}, 52.0f);
    auto& topic = object.AddComponent<BtnTopicPanelInto>();
    // Entry 0 is the empty heart that always shows; 1 and 2 are badges in the card's colour that
    // cover it with one heart or two.
    const std::array<const char*, 3> marks{"\u2661", "\u2665", "\u2665\u2665"};
    // The order of the marks matters: the index in _lstGbLike equals the number of filled hearts
    // the mark stands for.
    for (std::size_t k = 0; k < marks.size(); ++k) {
        const std::string name = "_lstGbLike[" + std::to_string(k) + "]";
        GameObject* mark = nullptr;
        if (k == 0) {
            engine::Text& outline =
                MakeLabel(object, name, marks[k], {150.0f, 0.0f}, {120.0f, 120.0f}, 64.0f);
            outline.SetColor(Color::White().WithAlpha(0.5f));
            mark = &outline.GetGameObject();
        } else {
            engine::UiImage& badge =
                MakeImage(object, name, {150.0f, 0.0f}, {120.0f, 110.0f}, Card);
            badge.SetRaycastTarget(false);
            MakeLabel(badge.GetGameObject(), "Text", marks[k], {0.0f, 0.0f}, {120.0f, 110.0f},
                      k == 2 ? 44.0f : 64.0f)
                .SetColor(Mark);
            mark = &badge.GetGameObject();
            // Both badges start hidden, leaving the outline heart in view, which is the state of a
            // topic not yet tapped.
            mark->SetActive(false);
        }
        topic._lstGbLike.emplace_back(*mark);
    }
    object.AddComponent<Kivo::Runtime::ButtonScaleEffect>();
    return topic;
}

// Adds a page and appends it to the panel's steps. The name is taken from the list's size before
// the append, so the first call makes _lstStep[0] and the second _lstStep[1]; the order of calls
// is the order of the pages.
GameObject& Page(GameObject& content, PanelIntoManage& panel, float x) {
    GameObject& page =
        MakeGroup(content, "_lstStep[" + std::to_string(panel._lstStep.size()) + "]");
    Rect(page).SetAnchoredPosition({x, 0.0f});
    panel._lstStep.emplace_back(Rect(page));
    return page;
}

// Builds the questionnaire with its two pages side by side, the second one page width to the right
// of the first. The panel pointer is filled in by MakePanel and is used straight after, so that
// call has to come first.
GameObject& BuildPanelIntoManage(engine::Transform* parent) {
    // The demo's beats are made while the player answers.
    sounds::PrepareDemoClips();
    PanelIntoManage* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    Backdrop(content);

    GameObject& topics = Page(content, *panel, 0.0f);
    // Between the hints, which end up at the top, and the topics.
    engine::Text& title = MakeLabel(topics, "_txtTellUsWhat", "What do you like to hear?",
                                    {0.0f, 470.0f}, {1000.0f, 120.0f}, 68.0f);
    // Unlike the hints and cards, the title gets its effect without any settings here, and it
    // starts in its place at full size.
    panel->_txtTellUsWhat = title.GetGameObject().AddComponent<HieuUngChuyenMan>();
    // The hints pop in big in the middle, then move up to their places over the topics.
    panel->_tapOnce = Hint(topics, "_tapOnce", "Tap once: \u2665 you like it", {0.0f, 160.0f});
    panel->_tapTwo = Hint(topics, "_tapTwo", "Tap twice: \u2665\u2665 you love it", {0.0f, 30.0f});
    // The area is large enough for the grid made by Topic: cards reach 440 to each side and 325 up
    // and down, inside its half size of 500 by 350.
    GameObject& area = MakeRect(topics, "_areaBtn", {0.0f, -20.0f}, {1000.0f, 700.0f});
    for (std::size_t i = 0; i < Topics.size(); ++i) {
        panel->_lstBtnStepContinue.emplace_back(Topic(area, i));
    }
    // Moving the area carries its cards along, so they need no slide of their own and keep their
    // grid positions.
    panel->_areaBtn = SlidesIn(area, {0.0f, -1500.0f});
    // Grey and deaf until the first topic tap.
    engine::Button& next =
        WideButton(topics, "_btnContinue", "Continue", {0.0f, -700.0f}, {640.0f, 160.0f}, 64.0f);
    // Replaces the accent face that WideButton has just set. The accent sprite is handed to the
    // panel below as _spriteOpen, for the time the button opens.
    next.GetGameObject().GetComponent<engine::UiImage>()->SetSprite(ClosedButton());
    next.SetEnabled(false);
    panel->_btnContinue = next;
    panel->_spriteOpen = Art().button;
    SlidesIn(next.GetGameObject(), {0.0f, -1500.0f});

    GameObject& about = Page(content, *panel, PanelIntoManage::PageWidth);
    MakeLabel(about, "Title", "Which one sounds like you?", {0.0f, 700.0f}, {1000.0f, 120.0f},
              68.0f);
    for (std::size_t i = 0; i < Descriptions.size(); ++i) {
        engine::Button& choice =
            MakeButton(about, "_lstbtnPreferDescirp[" + std::to_string(i) + "]", "",
                       {0.0f, 380.0f - 260.0f * static_cast<float>(i)}, {880.0f, 200.0f}, Card);
        MakeLabel(choice.GetGameObject(), "Caption", Descriptions[i], {0.0f, 0.0f},
                  {820.0f, 200.0f}, 52.0f);
        choice.GetGameObject().AddComponent<Kivo::Runtime::ButtonScaleEffect>();
        PopsIn(choice.GetGameObject());
        // The choices are switched off as well as scaled to zero, while the skip button below
        // stays active and is hidden by its zero scale alone.
        choice.GetGameObject().SetActive(false);
        panel->_lstbtnPreferDescirp.emplace_back(choice);
    }
    engine::Button& skip = WideButton(about, "_btnPreferDescirp", "Just show me", {0.0f, -700.0f},
                                      {640.0f, 160.0f}, 64.0f);
    PopsIn(skip.GetGameObject());
    panel->_btnPreferDescirp = skip;
    // The panel's own object is returned, not the content object that the widgets were put under.
    return panel->GetGameObject();
}

// What tells one demo singer from another: the caption under its button, and the family that picks
// its colour, figure and icon.
struct Singer {
    const char* caption;
    synth::Family family;
};
// The position in this table is shared by the figure, button, audio source and beat of a singer,
// so reordering it also changes which demo clip each one gets.
constexpr std::array<Singer, 3> Singers{Singer{"Beat", synth::Family::Beats},
                                        Singer{"Bass", synth::Family::Melodies},
                                        Singer{"Voice", synth::Family::Voices}};

// Draws a new picture on each call, in the family's palette colour; the demo panel calls it once
// per singer while it is built.
engine::Sprite Still(synth::Family family, const std::string& name) {
    const art::CharacterLook look =
        art::CharacterLook::Performer(Palette().FamilyColor(family), family, Palette().softShading);
    return engine::Sprite(engine::Texture(art::DrawCharacterStill(look), name));
}

// Builds the demo panel. One loop fills _listBopli, _listeBtn, _audioSources and demoBeats
// together, so the four lists have the same length and one index reaches everything of a singer.
GameObject& BuildPanelDemoManage(engine::Transform* parent) {
    PanelDemoManage* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    Backdrop(content);
    MakeLabel(content, "Title", "Tap a singer to add a beat", {0.0f, 720.0f}, {1000.0f, 120.0f},
              68.0f);
    GameObject& mid = MakeRect(content, "_gbMidArea", {0.0f, 170.0f}, {1000.0f, 900.0f});
    panel->_gbMidArea = Rect(mid);
    // Two notes that pulse beside the singer.
    const std::array<std::pair<const char*, Vector2>, 2> notes{
        std::pair{"\u266A", Vector2{-360.0f, 300.0f}},
        std::pair{"\u266B", Vector2{360.0f, 120.0f}}};
    for (std::size_t i = 0; i < notes.size(); ++i) {
        engine::Text& note = MakeLabel(mid, i == 0 ? "_fx1" : "_fx2", notes[i].first,
                                       notes[i].second, {200.0f, 200.0f}, 150.0f);
        note.SetColor(Palette().light);
        (i == 0 ? panel->_fx1 : panel->_fx2) = Rect(note.GetGameObject());
    }
    const std::vector<engine::AudioClipPtr>& beats = sounds::DemoBeatClips();
    for (std::size_t i = 0; i < Singers.size(); ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        const Singer& singer = Singers[i];
        // The figures share one place in the middle area and start hidden, at twice the size of
        // the still picture's geometry.
        engine::UiImage& figure = MakeImage(
            mid, "_listBopli" + index, {0.0f, -60.0f},
            {art::geometry::StillWidth * 2.0f, art::geometry::StillHeight * 2.0f}, Color::White());
        figure.SetSprite(Still(singer.family, "Onboarding/Singer" + index));
        figure.SetRaycastTarget(false);
        figure.GetGameObject().SetActive(false);
        panel->_listBopli.emplace_back(figure.GetGameObject());

        // Buttons stand at x = -320, 0 and 320; at 220 wide they are 100 apart.
        const Vector2 center{-320.0f + 320.0f * static_cast<float>(i), -390.0f};
        engine::Button& button = MakeButton(content, "_listeBtn" + index, "", center,
                                            {220.0f, 220.0f}, Palette().FamilyColor(singer.family));
        auto* face = button.GetGameObject().GetComponent<engine::UiImage>();
        // The round picture already has its colours, so the sliced card face and the family tint
        // that MakeButton was given are undone: Simple draws it whole, and white leaves it
        // untinted.
        face->SetSprite(Art().roundButton);
        face->SetType(engine::UiImage::Type::Simple);
        face->SetColor(Color::White());
        MakeImage(button.GetGameObject(), "Icon", {0.0f, 0.0f}, {150.0f, 150.0f}, Color::White())
            .SetSprite(art::DrawSoundIcons(Palette().FamilyColor(singer.family), singer.family,
                                           "Onboarding/Singer" + index)
                           .on);
        MakeLabel(button.GetGameObject(), "Caption", singer.caption, {0.0f, -150.0f},
                  {260.0f, 70.0f}, 46.0f);
        panel->_listeBtn.emplace_back(button);

        GameObject& source = content.CreateChild("_audioSources" + index);
        auto& audio = source.AddComponent<engine::AudioSource>();
        // The source loops but gets no clip here; the singer's beat is kept at the same index in
        // demoBeats.
        audio.SetLoop(true);
        panel->_audioSources.emplace_back(audio);
        // With fewer clips than singers a null entry is stored, which keeps the list in step with
        // the others. Two clips would give the third singer nullptr.
        panel->demoBeats.push_back(i < beats.size() ? beats[i] : nullptr);
    }
    engine::Button& mix = WideButton(content, "_btnPlayAllBeats", "Let's mix!", {0.0f, -770.0f},
                                     {700.0f, 170.0f}, 72.0f);
    PopsIn(mix.GetGameObject());
    // Hidden twice, like the hints: the button must be activated and its effect must run before it
    // is seen.
    mix.GetGameObject().SetActive(false);
    panel->_btnPlayAllBeats = mix;
    return panel->GetGameObject();
}

}  // namespace

// Hands over the builder functions themselves, so no panel is built by this call.
void InstallOnboardingLayouts() {
    engine::Resources::Register("Panels/PanelIntoManage", BuildPanelIntoManage);
    engine::Resources::Register("Panels/PanelDemoManage", BuildPanelDemoManage);
}

}  // namespace content::layouts
