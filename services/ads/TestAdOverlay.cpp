/*
 * Builds the full-screen test ad once as a canvas with a panel, labels and two buttons, then shows
 * and hides that panel for each ad. Open starts the countdown, Update takes real time off it frame
 * by frame, and FinishCountdown reports its end to AdSimulation once per Open. Taps on the two
 * buttons go straight to AdSimulation as well. Closing therefore runs in a circle: the tap is only
 * forwarded, and the panel stays up until Close is called here.
 */
#include "services/ads/TestAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "services/ads/AdSimulation.h"

namespace services {

namespace {

// Holds the reference that Awake fills in and Find reads. Get gives null while there is no
// overlay, which makes Install build one.
engine::Ref<TestAdOverlay>& Live() {
    static engine::Ref<TestAdOverlay> live;
    return live;
}

// A frame that spans a long stall counts as this much, so a stall never skips the countdown.
constexpr float MaxStepSeconds = 0.5f;

// The cast is unchecked, so pass only objects created with a RectTransform, as every object here
// is.
engine::RectTransform& Rect(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.GetTransform());
}

engine::Text& AddLabel(engine::GameObject& parent, const char* name, float y, float height,
                       float size, const std::string& text, engine::Color color) {
    engine::GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    auto& rect = Rect(object);
    rect.SetAnchors({0.0f, 0.5f}, {1.0f, 0.5f});
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition({0.0f, y});
    // The anchors span the parent's width, so the x value is relative to it: -80 leaves a margin
    // of 40 on each side.
    rect.SetSizeDelta({-80.0f, height});
    auto& label = object.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(size);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    label.SetColor(color);
    // The text must not catch touches, or it would take them from what lies under it.
    label.SetRaycastTarget(false);
    return label;
}

engine::Button& AddButton(engine::GameObject& parent, const char* name, engine::Vector2 anchor,
                          engine::Vector2 position, engine::Vector2 size, engine::Color color,
                          const std::string& text, float fontSize) {
    engine::GameObject& object = parent.CreateChild<engine::RectTransform>(name);
    auto& rect = Rect(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetPivot({0.5f, 0.5f});
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    // The image gives the button its visible area; the label created below ignores touches so that
    // a tap on the text still reaches the button.
    object.AddComponent<engine::UiImage>().SetColor(color);
    auto& button = object.AddComponent<engine::Button>();
    engine::GameObject& labelObject = object.CreateChild<engine::RectTransform>("Label");
    Rect(labelObject).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    Rect(labelObject).SetSizeDelta({0.0f, 0.0f});
    auto& label = labelObject.AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    label.SetColor(engine::Color::White());
    label.SetRaycastTarget(false);
    return button;
}

}  // namespace

TestAdOverlay& TestAdOverlay::Install() {
    if (TestAdOverlay* live = Find()) {
        return *live;
    }
    engine::GameObject& root = engine::GameObject::Create<engine::RectTransform>(ObjectName);
    root.AddComponent<engine::Canvas>().SetSortingOrder(SortingOrder);
    TestAdOverlay& overlay = root.AddComponent<TestAdOverlay>();
    root.DontDestroyOnLoad();
    return overlay;
}

TestAdOverlay* TestAdOverlay::Find() {
    return Live().Get();
}

void TestAdOverlay::Awake() {
    Live() = engine::Ref<TestAdOverlay>(*this);
    Build();
}

void TestAdOverlay::Build() {
    engine::GameObject& panel = GetGameObject().CreateChild<engine::RectTransform>(PanelName);
    auto& rect = Rect(panel);
    rect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    // Opaque and a ray-cast target: the game under it sees neither the picture nor a touch.
    panel.AddComponent<engine::UiImage>().SetColor({0.10f, 0.12f, 0.20f, 1.0f});

    // A clearly marked frame, so a screenshot never passes for a real ad.
    engine::GameObject& frame = panel.CreateChild<engine::RectTransform>("Frame");
    auto& frameRect = Rect(frame);
    frameRect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    frameRect.SetSizeDelta({900.0f, 900.0f});
    auto& plate = frame.AddComponent<engine::UiImage>();
    plate.SetColor({0.95f, 0.78f, 0.18f, 1.0f});
    plate.SetRaycastTarget(false);

    _format = engine::Ref<engine::Text>(
        AddLabel(panel, FormatLabelName, 300.0f, 120.0f, 80.0f, "", {0.1f, 0.1f, 0.1f, 1.0f}));
    AddLabel(panel, TestAdLabelName, 80.0f, 220.0f, 170.0f, "Test Ad", {0.1f, 0.1f, 0.1f, 1.0f});
    _countdown = engine::Ref<engine::Text>(
        AddLabel(panel, CountdownLabelName, -140.0f, 120.0f, 70.0f, "", {0.1f, 0.1f, 0.1f, 1.0f}));

    // Both listeners look the simulation up at the time of the tap, so they reach the current one
    // even after AdSimulation::ResetInstance.
    AddButton(panel, ActionButtonName, {0.5f, 0.5f}, {0.0f, -330.0f}, {560.0f, 150.0f},
              {0.15f, 0.45f, 0.85f, 1.0f}, "Learn More", 60.0f)
        .onClick.AddListener([] { AdSimulation::Instance().OnOverlayClicked(); });
    AddButton(panel, CloseButtonName, {1.0f, 1.0f}, {-100.0f, -170.0f}, {140.0f, 140.0f},
              {0.0f, 0.0f, 0.0f, 0.75f}, "X", 70.0f)
        .onClick.AddListener([] { AdSimulation::Instance().OnOverlayClosed(); });

    _panel = engine::Ref<engine::GameObject>(panel);
    // Only the panel is switched off. The root object stays active, so Update keeps running and
    // relies on _open to do nothing.
    panel.SetActive(false);
}

// A negative time counts as 0. With 0 seconds the final text appears at once, but the end is
// reported by the next Update and not from inside this call.
void TestAdOverlay::Open(const std::string& formatName, double seconds, bool rewarded) {
    _open = true;
    _rewarded = rewarded;
    _ended = false;
    _left = std::max(0.0, seconds);
    if (engine::Text* label = _format.Get()) {
        label->SetText(formatName);
    }
    ShowLeft();
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(true);
    }
}

// An early close leaves _ended false and reports nothing; with _open false, Update can no longer
// reach the end of the countdown.
void TestAdOverlay::Close() {
    _open = false;
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(false);
    }
}

void TestAdOverlay::FinishCountdown() {
    if (!_open || _ended) {
        return;
    }
    _left = 0.0;
    // Set before the simulation is told, so a nested call returns at the guard and the end is not
    // reported twice.
    _ended = true;
    ShowLeft();
    AdSimulation::Instance().OnOverlayCountdownEnded();
}

void TestAdOverlay::ShowLeft() {
    engine::Text* label = _countdown.Get();
    if (label == nullptr) {
        return;
    }
    if (_left > 0.0) {
        // Rounds up, so 4.2 shows "5" and the last second shows "1". The small subtraction absorbs
        // rounding residue: 4.0000000005 shows "4" and not "5".
        const int whole = static_cast<int>(std::ceil(_left - 1e-9));
        label->SetText((_rewarded ? "Reward in " : "") + std::to_string(whole));
    } else {
        label->SetText(_rewarded ? "Reward granted" : "Ad finished");
    }
}

void TestAdOverlay::Update() {
    if (!_open || _ended) {
        return;
    }
    // A 3 second stall takes only 0.5 off the countdown, and a negative frame time takes nothing.
    _left -= std::clamp(engine::Time::UnscaledDeltaTime(), 0.0f, MaxStepSeconds);
    if (_left <= 1e-9) {
        FinishCountdown();
        return;
    }
    ShowLeft();
}

}  // namespace services
