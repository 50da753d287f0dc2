/*
 * Builds the rating popup and the panel that hosts it, and registers both as resources.
 * BuildRatePopup makes a veil and a bottom sheet with stars, a feedback field and submit buttons,
 * and fills in the RateManager on the popup's root. The star, green submit and close buttons call
 * back into that manager, which decides what shows. BuildPanelRatings nests the same popup in a
 * panel and takes the sheet and close button from it. Both start transparent and let touches
 * through.
 */
#include "content/layouts/RatingLayout.h"

#include <array>
#include <cmath>
#include <string>

#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/Resources.h"
#include "engine/platform/Application.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/InputField.h"
#include "game/engagement/ButtonScale.h"
#include "game/engagement/PanelRatings.h"
#include "game/engagement/RateManager.h"
#include "game/engagement/ReviewClient.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vector2;
using KV::Rate::RateManager;
using namespace kit;

constexpr Vector2 SheetSize{1080.0f, 840.0f};
const Color Gold{0.99f, 0.76f, 0.20f, 1.0f};
const Color Unlit{0.30f, 0.28f, 0.40f, 1.0f};
const Color Green{0.22f, 0.72f, 0.42f, 1.0f};

// A five-pointed star filling a 160 x 160 image, white, tinted where it is used.
const engine::Sprite& StarSprite() {
    static const engine::Sprite sprite = [] {
        engine::Image image(160, 160);
        engine::Painter painter(image);
        std::array<Vector2, 10> points{};
        for (int i = 0; i < 10; ++i) {
            const float radius = i % 2 == 0 ? 76.0f : 32.0f;
            // Ten corners 36 degrees apart, starting at -90 degrees, alternate between the outer
            // and inner radius. Corner 0 lands at (80, 8), corner 1 near (99, 58).
            const float angle = -1.5707963f + static_cast<float>(i) * 3.14159265f / 5.0f;
            // The centre is at y = 84, not 80, because a star reaches further towards its single
            // point than towards its two feet: it spans about 8 to 145, where 80 would give 4 to
            // 141.
            points[static_cast<std::size_t>(i)] = {80.0f + radius * std::cos(angle),
                                                   84.0f + radius * std::sin(angle)};
        }
        painter.FillPolygon(points, Color::White());
        return engine::Sprite(engine::Texture(std::move(image), "Rating/Star"));
    }();
    return sprite;
}

// Lit and unlit stars share one white sprite and differ in tint alone. The picture takes no
// touches; the square button around it does.
engine::UiImage& Star(GameObject& parent, const std::string& name, Color color) {
    engine::UiImage& image = MakeImage(parent, name, {0.0f, 0.0f}, {150.0f, 150.0f}, color);
    image.SetSprite(StarSprite());
    image.SetRaycastTarget(false);
    return image;
}

// Adds the press effect and returns the same button, so the call can wrap a creation in one
// expression. In a template the object's type depends on the parameter, hence the extra "template"
// before AddComponent.
template <class Button>
Button& Pressable(Button& button) {
    button.GetGameObject().template AddComponent<KV::Rate::ButtonScale>();
    return button;
}

}  // namespace

// Builds the popup under the given parent and returns its root, which carries the RateManager. The
// names given to the children matter: BuildPanelRatings looks up the close button by its path.
GameObject& BuildRatePopup(engine::Transform* parent) {
    GameObject& root = GameObject::Create<engine::RectTransform>("RatePopup", parent);
    Kivo::Runtime::FillParent(Rect(root));
    auto& group = root.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);  // until it shows
    auto& popup = root.AddComponent<RateManager>();
    popup.canvasGroup = group;
    // 840 + 12 = 852, a little more than the sheet's height.
    popup.panelHeight = SheetSize.y + 12.0f;

    // Outside the sheet: a veil that closes the popup, over the window around the game too.
    GameObject& backdrop = MakeGroup(root, "btnBackdrop");
    backdrop.AddComponent<engine::UiImage>().SetColor(Dim);
    backdrop.AddComponent<Kivo::Runtime::ScreenBackdrop>();
    popup.btnBackdrop = backdrop.AddComponent<engine::Button>();

    GameObject& sheet = MakeRect(root, "container", {0.0f, 0.0f}, SheetSize);
    // Anchor and pivot are both at the bottom centre, so at position (0, 0) the sheet stands on
    // the lower edge of the popup, whatever the height of the window.
    Rect(sheet).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    Rect(sheet).SetPivot({0.5f, 0.0f});
    auto& face = sheet.AddComponent<engine::UiImage>();
    face.SetColor(Card);
    Round(face);
    popup.container = Rect(sheet);

    GameObject& title = MakeRect(sheet, "titleObject", {0.0f, 290.0f}, {900.0f, 200.0f});
    MakeLabel(title, "Text", "Enjoying Kivo Beats?", {0.0f, 30.0f}, {900.0f, 110.0f}, 66.0f);
    MakeLabel(title, "Hint", "Tap a star to rate the game", {0.0f, -60.0f}, {900.0f, 70.0f}, 42.0f)
        .SetColor(Color::White().WithAlpha(0.7f));
    popup.titleObject = title;

    // A bare marker without an image: the popup keeps just its transform, as a place above the
    // star row.
    popup.topPoint = MakeRect(sheet, "topPoint", {0.0f, 230.0f}, {10.0f, 10.0f}).GetTransform();
    GameObject& row = MakeRect(sheet, "starRow", {0.0f, 90.0f}, {900.0f, 170.0f});
    popup.starRow = Rect(row);
    // The listeners hold this reference instead of a plain pointer and check it on each press, so
    // a press after the manager is gone does nothing.
    engine::Ref<RateManager> live(popup);
    for (int i = 0; i < 5; ++i) {
        const std::string index = "[" + std::to_string(i) + "]";
        // Centres run from -360 to 360 in steps of 180; squares of 160 leave gaps of 20 and fill
        // 880 of the row's 900.
        GameObject& button =
            MakeRect(row, "starButtons" + index, {-360.0f + 180.0f * static_cast<float>(i), 0.0f},
                     {160.0f, 160.0f});
        // The whole square takes the tap, not only the star's points.
        button.AddComponent<engine::UiImage>().SetColor(Color::Clear());
        Star(button, "Unlit", Unlit);
        // The gold star lies over the unlit one at the same place, so lighting a star means
        // activating this object.
        GameObject& lit = Star(button, "starsOn" + index, Gold).GetGameObject();
        lit.SetActive(false);
        popup.starsOn.emplace_back(lit);
        // The index is captured by value and counts from zero: the first star reports 0 and the
        // fifth 4.
        Pressable(button.AddComponent<engine::Button>()).onClick.AddListener([live, i] {
            if (RateManager* rate = live.Get()) {
                rate->OnStarClick(i);
            }
        });
    }

    GameObject& feedback = MakeRect(sheet, "feedbackObj", {0.0f, -90.0f}, {900.0f, 300.0f});
    MakeLabel(feedback, "Question", "What would make it better?", {0.0f, 100.0f}, {900.0f, 80.0f},
              48.0f);
    GameObject& field = MakeRect(feedback, "_txtFeedback", {0.0f, -30.0f}, {860.0f, 130.0f});
    auto& fieldFace = field.AddComponent<engine::UiImage>();
    fieldFace.SetColor(Color::White());
    Round(fieldFace);
    auto& input = field.AddComponent<engine::InputField>();
    // The label is 60 narrower than the field, which leaves 30 free at each side of the text.
    auto& typed = MakeLabel(field, "Text", "", {0.0f, 0.0f}, {800.0f, 110.0f}, 44.0f,
                            engine::HorizontalAlign::Left);
    typed.SetColor({0.1f, 0.1f, 0.12f, 1.0f});
    auto& placeholder = MakeLabel(field, "Placeholder", "Tell us in a few words", {0.0f, 0.0f},
                                  {800.0f, 110.0f}, 44.0f, engine::HorizontalAlign::Left);
    placeholder.SetColor({0.5f, 0.5f, 0.55f, 1.0f});
    input.SetTextComponent(&typed);
    input.SetPlaceholder(&placeholder);
    input.SetCharacterLimit(200);
    // The feedback block starts both inactive and at zero scale, so it needs activating and
    // scaling up to be seen.
    feedback.GetTransform().SetLocalScale({0.0f, 0.0f, 0.0f});
    feedback.SetActive(false);
    popup.feedbackObj = feedback;

    // Grey until a star is chosen; then green, and it thanks and closes.
    engine::Button& gray =
        MakeButton(sheet, "objSubmitGray", "Submit", {0.0f, -320.0f}, {460.0f, 130.0f}, Quiet);
    gray.SetInteractable(false);
    popup.objSubmitGray = gray.GetGameObject();
    // The green button has the grey one's place and size, so exchanging which of the two is active
    // looks like one button changing colour.
    engine::Button& green = Pressable(
        MakeButton(sheet, "objSubmitGreen", "Submit", {0.0f, -320.0f}, {460.0f, 130.0f}, Green));
    green.onClick.AddListener([live] {
        if (RateManager* rate = live.Get()) {
            // The thanks appear just when the feedback field is showing; otherwise submit closes
            // the popup without a word.
            if (rate->ShowsFeedback()) {
                engine::Application::ShowToast("Thanks for your feedback!");
            }
            rate->HidePopup();
        }
    });
    green.GetGameObject().SetActive(false);
    popup.objSubmitGreen = green.GetGameObject();

    engine::Button& close =
        Pressable(MakeButton(sheet, "_btnClose", "X", {460.0f, 350.0f}, {100.0f, 100.0f}, Quiet));
    close.onClick.AddListener([live] {
        if (RateManager* rate = live.Get()) {
            rate->HidePopup();
        }
    });
    close.GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    return root;
}

namespace {

// Wraps the popup in a panel with a CanvasGroup of its own. Panel and popup each start at alpha 0,
// so both groups have to be raised.
GameObject& BuildPanelRatings(engine::Transform* parent) {
    GameObject& object = GameObject::Create<engine::RectTransform>("PanelRatings", parent);
    Kivo::Runtime::FillParent(Rect(object));
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    auto& panel = object.AddComponent<PanelRatings>();
    GameObject& content = MakeGroup(object, "content");
    panel.contentTrans = Rect(content);
    GameObject& popup = BuildRatePopup(&content.GetTransform());
    auto* rate = popup.GetComponent<RateManager>();
    panel.rateManager = *rate;
    panel._panel = rate->container;
    // The path repeats the names set in BuildRatePopup, and the result is used without a null
    // check: renaming "container" or "_btnClose" there breaks this line.
    panel.btnClose = *popup.Find("container/_btnClose")->GetComponent<engine::Button>();
    // The review client belongs to the panel, so a popup made from "Rate/RatePopup" comes without
    // one.
    panel._reviewClient = object.AddComponent<ReviewClient>();
    return object;
}

}  // namespace

void RegisterRatingLayout() {
    engine::Resources::Register("Panels/PanelRatings", BuildPanelRatings);
    engine::Resources::Register("Rate/RatePopup", BuildRatePopup);
}

}  // namespace content::layouts
