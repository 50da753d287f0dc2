/*
 * Builds the showcase scene in code. Registration ties the two panel builders to resource paths
 * and BuildScene to the scene's name; BuildScene then makes the canvas and instantiates both paths
 * under it. Small helpers create the rects, images, labels and buttons, and the builders store
 * pointers to the parts that the panels work with. The panel gets its link to the dialog last,
 * once both exist.
 */
#include "app/showcase/ShowcaseScene.h"

#include <string>

#include "app/showcase/DragIcon.h"
#include "app/showcase/ShowcaseArt.h"
#include "app/showcase/ShowcaseDialog.h"
#include "app/showcase/ShowcasePanel.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/runtime/KivoButton.h"
#include "game/runtime/TypeAnimation.h"
#include "game/screens/HieuUngChuyenMan.h"

namespace app::showcase {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using Kivo::Runtime::TypeAnimation;

const Color PanelColor{0.16f, 0.13f, 0.26f};
// ShowcasePanel paints the slot in this same colour after a missed drop, so the two have to change
// together.
const Color SlotColor{0.3f, 0.28f, 0.4f};
const Color TextColor{0.97f, 0.95f, 1.0f};

// The cast is unchecked: the object must have been created with a RectTransform, as the helpers
// here do.
RectTransform& Rt(GameObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

// A rect centred on its parent's centre, offset by `position` (canvas units).
GameObject& MakeRect(GameObject& parent, std::string name, Vector2 position, Vector2 size) {
    // No anchors are set, so this relies on the default ones; with both anchors at one point, the
    // size delta is the size itself.
    GameObject& object = parent.CreateChild<RectTransform>(std::move(name));
    Rt(object).SetAnchoredPosition(position);
    Rt(object).SetSizeDelta(size);
    return object;
}

// A rect that covers its parent.
GameObject& MakeStretched(GameObject& parent, std::string name) {
    GameObject& object = parent.CreateChild<RectTransform>(std::move(name));
    // With the anchors on opposite corners, the size delta is what gets added to the parent's
    // size, so zero covers it exactly and keeps doing so when the parent is resized.
    Rt(object).SetAnchors({0, 0}, {1, 1});
    Rt(object).SetSizeDelta({0, 0});
    return object;
}

engine::UiImage& AddRounded(GameObject& object, Color color) {
    auto& image = object.AddComponent<engine::UiImage>();
    // The sprite is white, so the image colour shows unchanged. Slicing keeps the corners round on
    // a 900 by 110 banner as well as on a 180 by 180 note.
    image.SetSprite(RoundedSprite());
    image.SetType(engine::UiImage::Type::Sliced);
    image.SetColor(color);
    return image;
}

engine::Text& AddLabel(GameObject& object, std::string text, float size,
                       engine::HorizontalAlign align = engine::HorizontalAlign::Center) {
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(std::move(text));
    label.SetFontSize(size);
    label.SetAlignment(align, engine::VerticalAlign::Middle);
    label.SetColor(TextColor);
    // Labels never take the finger: taps go to the control below them.
    label.SetRaycastTarget(false);
    return label;
}

engine::Text& MakeLabel(GameObject& parent, std::string name, std::string text, Vector2 position,
                        Vector2 size, float fontSize) {
    return AddLabel(MakeRect(parent, std::move(name), position, size), std::move(text), fontSize);
}

Kivo::Runtime::KivoButton& MakeKivoButton(GameObject& parent, std::string name, std::string label,
                                          Vector2 position, Color color, TypeAnimation press) {
    GameObject& object = MakeRect(parent, std::move(name), position, {300, 130});
    AddRounded(object, color);
    auto& button = object.AddComponent<Kivo::Runtime::KivoButton>();
    // The enum value is the index into the button's per-animation arrays, so only the chosen press
    // animation is switched on here.
    const auto kind = static_cast<std::size_t>(press);
    button.animatedButtonStatus[kind] = true;
    Kivo::Runtime::TweenInfo& info = button.animatedButtonInfo[kind];
    info.duration = 0.2f;
    // Both end values are filled in whatever the kind, which spares a branch here.
    info.endValueV2 = {0.85f, 0.85f};
    info.endValueV3 = {0, 0, 12};
    // A slow breathing loop shows the idle animation.
    const auto scale = static_cast<std::size_t>(TypeAnimation::Scale);
    // Skipped when the press itself scales, so that press and loop do not both drive the scale:
    // Dance (Rotate) breathes, Play (Scale) does not.
    if (press != TypeAnimation::Scale) {
        button.loopButtonStatus[scale] = true;
        button.loopButtonInfo[scale].duration = 1.6f;
        // Yoyo plays back to the start instead of jumping there, so the button grows by 6 percent
        // and shrinks again.
        button.loopButtonInfo[scale].loopType = engine::LoopType::Yoyo;
        button.loopButtonInfo[scale].endValueV2 = {1.06f, 1.06f};
    }
    AddLabel(MakeStretched(object, "Label"), std::move(label), 48);
    return button;
}

engine::Button& MakeButton(GameObject& parent, std::string name, std::string label,
                           Vector2 position, Color color) {
    GameObject& object = MakeRect(parent, std::move(name), position, {300, 130});
    AddRounded(object, color);
    auto& button = object.AddComponent<engine::Button>();
    AddLabel(MakeStretched(object, "Label"), std::move(label), 48);
    return button;
}

// A full-screen panel object with its fading group and the body that pops in.
template <class Panel>
Panel& MakePanel(engine::Transform* parent, std::string name, GameObject*& content) {
    // The new body is handed back through content. The canvas group sits on the outer object and
    // so fades everything, while contentTrans is the inner rect, which can be scaled by itself.
    GameObject& object = GameObject::Create<RectTransform>(std::move(name), parent);
    Rt(object).SetAnchors({0, 0}, {1, 1});
    Rt(object).SetSizeDelta({0, 0});
    auto& group = object.AddComponent<engine::CanvasGroup>();
    content = &MakeStretched(object, "Content");
    auto& panel = object.AddComponent<Panel>();
    // Set before returning, since BuildDialog uses the group straight away.
    panel.canvasGroup = &group;
    panel.contentTrans = &Rt(*content);
    return panel;
}

GameObject& BuildDialog(engine::Transform* parent) {
    GameObject* content = nullptr;
    auto& dialog = MakePanel<ShowcaseDialog>(parent, "ShowcaseDialog", content);
    // Starts closed: invisible and letting touches through to the screen below.
    auto& group = *dialog.canvasGroup;
    group.SetAlpha(0.0f);
    // Alpha alone would not do: the invisible dimming image covers the whole screen and could
    // still catch touches meant for the panel below.
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);

    // Created before the box, so that the box lies over the dimming.
    auto& dim = MakeStretched(*content, "_imgDim").AddComponent<engine::UiImage>();
    dim.SetColor({0.0f, 0.0f, 0.0f, 0.55f});
    GameObject& box = MakeRect(*content, "_box", {0, 0}, {820, 620});
    AddRounded(box, PanelColor);
    MakeLabel(box, "_txtDialog", "Settings", {0, 170}, {700, 120}, 72);
    MakeLabel(box, "_txtNote", "Music, sound and vibration live here", {0, 40}, {740, 100}, 40);
    dialog.btnClose = &MakeButton(box, "_btnClose", "Close", {0, -170}, {0.9f, 0.4f, 0.45f});
    return dialog.GetGameObject();
}

GameObject& BuildPanel(engine::Transform* parent) {
    GameObject* content = nullptr;
    auto& panel = MakePanel<ShowcasePanel>(parent, "ShowcasePanel", content);
    GameObject& body = *content;

    // Positions count from the centre of the body, with y upwards: the title is at 820 and the
    // button row at -800.
    MakeLabel(body, "_txtTitle", "Kivo Beats", {0, 820}, {1000, 150}, 110);
    panel.txtStatus =
        &MakeLabel(body, "_txtStatus", ShowcasePanel::Welcome, {0, 700}, {1000, 90}, 44);

    // Banner sliding in from the left.
    GameObject& bannerObject = MakeRect(body, "_banner", {-1200, 560}, {900, 110});
    auto& bannerImage = AddRounded(bannerObject, {0.98f, 0.55f, 0.25f});
    AddLabel(MakeStretched(bannerObject, "_txtBanner"), "Now playing: the showcase", 50);
    auto& slide = bannerObject.AddComponent<Kivo::Runtime::HieuUngChuyenMan>();
    slide.isMoving = true;
    // Repeats the rect's starting position, so the first Show begins where the banner already is.
    // Both positions have y 560, which makes the slide purely horizontal.
    slide.offScreenPosition = {-1200, 560};
    slide.onScreenPosition = {0, 560};
    slide.TimeToPerformEffects = 0.6f;
    slide.IsNhun = true;
    slide.ParameterNhun = 1.0f;
    slide.targetImage = &bannerImage;
    panel.banner = &slide;

    // The singer.
    GameObject& stage = MakeRect(body, "_stage", {0, 210}, {640, 560});
    AddRounded(stage, PanelColor);
    GameObject& singer = MakeRect(stage, "_character", {0, -100}, {400, 460});
    auto& skeleton = singer.AddComponent<engine::SkeletonGraphic>();
    // "idle" must be an animation of the singer's skeleton; ToggleDance switches between the same
    // name and "dance".
    skeleton.Initialize(SingerSkeleton(), {}, "idle", true);
    // The singer is only for show, so touches pass through it.
    skeleton.SetRaycastTarget(false);
    panel.character = &skeleton;

    // Drag the note onto the slot.
    GameObject& slot = MakeRect(body, "_slotDrop", {250, -250}, {240, 240});
    panel.imgSlot = &AddRounded(slot, SlotColor);
    // The caption sits under the slot, where the dropped note cannot cover it.
    MakeLabel(slot, "_txtSlot", "Drop here", {0, -155}, {320, 60}, 40);
    // Starts well clear of the slot: the note reaches right to -160 and the slot begins at 130.
    // Created after the slot, so it is drawn over it when dropped there.
    GameObject& note = MakeRect(body, "_iconNote", {-250, -250}, {180, 180});
    AddRounded(note, {0.55f, 0.4f, 0.95f});
    AddLabel(MakeStretched(note, "Label"), "Note", 48);
    auto& drag = note.AddComponent<DragIcon>();
    // A drop counts when the note's centre is inside this 240 by 240 rect.
    drag.dropTarget = &Rt(slot);
    panel.iconNote = &drag;

    // Name field and greeting.
    GameObject& fieldObject = MakeRect(body, "_inputName", {0, -530}, {760, 120});
    AddRounded(fieldObject, {0.95f, 0.94f, 0.98f});
    auto& field = fieldObject.AddComponent<engine::InputField>();
    field.SetCharacterLimit(20);
    auto& fieldText = AddLabel(MakeStretched(fieldObject, "Text"), "", 50);
    // AddLabel's near-white text would hardly show on this light field, so the text and the
    // placeholder get darker colours.
    fieldText.SetColor({0.12f, 0.1f, 0.2f});
    auto& placeholder = AddLabel(MakeStretched(fieldObject, "Placeholder"), "Your name", 50);
    placeholder.SetColor({0.5f, 0.48f, 0.58f});
    // The field has to be told which label shows the typed text and which one the hint, as both
    // are ordinary labels.
    field.SetTextComponent(&fieldText);
    field.SetPlaceholder(&placeholder);
    panel.inputName = &field;
    panel.txtHello = &MakeLabel(body, "_txtHello", "", {0, -650}, {900, 90}, 48);

    // The three buttons are 300 wide and stand 340 apart, which leaves gaps of 40.
    panel.btnPlay = &MakeKivoButton(body, "_btnPlay", "Play", {-340, -800}, {0.3f, 0.75f, 0.5f},
                                    TypeAnimation::Scale);
    panel.btnDance = &MakeKivoButton(body, "_btnDance", "Dance", {0, -800}, {0.35f, 0.6f, 0.95f},
                                     TypeAnimation::Rotate);
    panel.btnSettings =
        &MakeButton(body, "_btnSettings", "Settings", {340, -800}, {0.6f, 0.5f, 0.7f});
    return panel.GetGameObject();
}

void BuildScene(engine::Scene& /*scene*/) {
    GameObject& canvas = GameObject::Create<RectTransform>("Canvas");
    canvas.AddComponent<engine::Canvas>();
    // The first child of the canvas, so it stays behind the panels added later.
    auto& background = MakeStretched(canvas, "_imgBackground").AddComponent<engine::UiImage>();
    background.SetColor({0.09f, 0.08f, 0.16f});

    engine::Transform* root = &canvas.GetTransform();
    // The panel comes before the dialog, so that the dialog opens on top of it.
    GameObject& panelObject = engine::Resources::Instantiate("Panels/ShowcasePanel", root);
    GameObject& dialogObject = engine::Resources::Instantiate("Panels/ShowcaseDialog", root);
    auto* panel = panelObject.GetComponent<ShowcasePanel>();
    // Linked here because neither builder knows the other's object. It is done before the panel is
    // shown, so the settings button has a dialog to open from the start.
    panel->dialog = dialogObject.GetComponent<ShowcaseDialog>();
    // The screen opens with the panels' fade-and-pop.
    panel->Show();
}

}  // namespace

// Has to run before the scene is loaded by name; it only registers the builders and creates no
// objects itself. The two paths must match those that BuildScene instantiates.
void RegisterShowcaseScene() {
    engine::Resources::Register("Panels/ShowcasePanel", BuildPanel);
    engine::Resources::Register("Panels/ShowcaseDialog", BuildDialog);
    engine::SceneManager::RegisterScene(ShowcaseSceneName, BuildScene);
}

}  // namespace app::showcase
