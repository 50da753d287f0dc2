/*
 * Builds the simulated review sheet out of engine UI objects and keeps track of the live one. Show
 * creates a root object with its own canvas and adds the component; Awake then fills in the veil,
 * card, labels and close button and enters the sheet in the slot that Live returns. Find reads
 * that slot, which is how a second Show gets the existing sheet back, and OnDestroy empties it
 * after Close.
 */
#include "services/review/ReviewSheet.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace services {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The static sits inside a function so that it is built on first use, whatever order other files'
// statics are initialised in.
engine::Ref<ReviewSheet>& Live() {
    static engine::Ref<ReviewSheet> live;
    return live;
}

// The unchecked cast holds because the objects passed here were created with RectTransform as
// their transform; a plain GameObject would break it.
RectTransform& Rect(GameObject& object) {
    return static_cast<RectTransform&>(object.GetTransform());
}

GameObject& Child(GameObject& parent, const std::string& name, Vector2 center, Vector2 size) {
    GameObject& object = parent.CreateChild<RectTransform>(name);
    Rect(object).SetAnchoredPosition(center);
    Rect(object).SetSizeDelta(size);
    return object;
}

engine::Text& Label(GameObject& parent, const std::string& name, const std::string& text,
                    Vector2 center, Vector2 size, float fontSize, Color color) {
    auto& label = Child(parent, name, center, size).AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetColor(color);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    // The caption must not catch touches, or it would take them from the button it covers.
    label.SetRaycastTarget(false);
    return label;
}

}  // namespace

ReviewSheet& ReviewSheet::Show() {
    if (ReviewSheet* live = Find()) {
        return *live;
    }
    GameObject& root = GameObject::Create<RectTransform>(ObjectName);
    root.AddComponent<engine::Canvas>().SetSortingOrder(SortingOrder);
    ReviewSheet& sheet = root.AddComponent<ReviewSheet>();
    root.DontDestroyOnLoad();
    return sheet;
}

ReviewSheet* ReviewSheet::Find() {
    return Live().Get();
}

void ReviewSheet::Awake() {
    Live() = engine::Ref<ReviewSheet>(*this);
    GameObject& root = GetGameObject();

    GameObject& veil = root.CreateChild<RectTransform>("_imgVeil");
    Rect(veil).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    Rect(veil).SetSizeDelta({0.0f, 0.0f});
    veil.AddComponent<engine::UiImage>().SetColor({0.0f, 0.0f, 0.0f, 0.55f});

    GameObject& card = root.CreateChild<RectTransform>("_panelSheet");
    // Anchor and pivot are both the bottom centre, so position zero rests the card's lower edge on
    // the screen's lower edge.
    Rect(card).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    Rect(card).SetPivot({0.5f, 0.0f});
    Rect(card).SetAnchoredPosition({0.0f, 0.0f});
    Rect(card).SetSizeDelta({1080.0f, 640.0f});
    card.AddComponent<engine::UiImage>().SetColor({0.97f, 0.97f, 0.98f, 1.0f});

    const Color ink{0.13f, 0.13f, 0.16f, 1.0f};
    Label(card, "_txtTitle", "Rate this app", {0.0f, 210.0f}, {900.0f, 100.0f}, 60.0f, ink);
    Label(card, "_txtBody", "Simulated in-app review: tell others what you think", {0.0f, 110.0f},
          {900.0f, 80.0f}, 34.0f, ink.WithAlpha(0.7f));
    Label(card, "_stars", "\u2605 \u2605 \u2605 \u2605 \u2605", {0.0f, -10.0f}, {900.0f, 130.0f},
          96.0f, Color{0.98f, 0.74f, 0.18f, 1.0f});

    GameObject& close = Child(card, "_btnCloseReview", {0.0f, -200.0f}, {420.0f, 120.0f});
    close.AddComponent<engine::UiImage>().SetColor({0.10f, 0.45f, 0.85f, 1.0f});
    Label(close, "Caption", "Close", {0.0f, 0.0f}, {420.0f, 120.0f}, 48.0f, Color::White());
    // The listener keeps a Ref instead of a bare this, so a click that comes after the sheet is
    // gone finds null.
    engine::Ref<ReviewSheet> self(*this);
    close.AddComponent<engine::Button>().onClick.AddListener([self] {
        if (ReviewSheet* sheet = self.Get()) {
            sheet->Close();
        }
    });
}

void ReviewSheet::Close() {
    engine::Object::Destroy(GetGameObject());
}

void ReviewSheet::OnDestroy() {
    // A newer sheet may hold the slot by now, and its entry must stay.
    if (Live().Get() == this) {
        Live().Reset();
    }
}

}  // namespace services
