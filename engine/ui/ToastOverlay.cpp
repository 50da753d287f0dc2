/*
 * Shows queued messages one at a time on a panel built in code. Install returns the live overlay
 * or creates one, and Awake records it for Find and builds the hidden panel. Each LateUpdate takes
 * pending messages from Application, ages the one on screen and calls ShowNext once its time is up
 * or when one waits and none shows.
 */
#include "engine/ui/ToastOverlay.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/platform/Application.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace engine {

namespace {

Ref<ToastOverlay>& Live() {
    static Ref<ToastOverlay> live;
    return live;
}

// A frame that spans a long stall (the background, a breakpoint) counts as this much, so a
// message shown just before it is still there to read after it.
constexpr float MaxStepSeconds = 0.5f;

constexpr Vector2 PanelSize{960.0f, 230.0f};
constexpr float PanelBottom = 300.0f;  // above the system's gesture area and a banner
constexpr float FontSize = 48.0f;
constexpr float Padding = 36.0f;

}  // namespace

ToastOverlay& ToastOverlay::Install() {
    if (ToastOverlay* live = Find()) {
        return *live;
    }
    GameObject& root = GameObject::Create<RectTransform>(ObjectName);
    root.AddComponent<Canvas>().SetSortingOrder(SortingOrder);
    ToastOverlay& overlay = root.AddComponent<ToastOverlay>();
    root.DontDestroyOnLoad();
    return overlay;
}

ToastOverlay* ToastOverlay::Find() {
    return Live().Get();
}

void ToastOverlay::Awake() {
    Live() = Ref<ToastOverlay>(*this);
    Build();
}

void ToastOverlay::Build() {
    GameObject& panel = GetGameObject().CreateChild<RectTransform>(PanelName);
    auto& rect = static_cast<RectTransform&>(panel.GetTransform());
    // Both anchors meet at the bottom centre, so the size delta is the panel's full size; it spans
    // 300 to 530 units above the canvas's bottom edge.
    rect.SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    rect.SetPivot({0.5f, 0.0f});
    rect.SetAnchoredPosition({0.0f, PanelBottom});
    rect.SetSizeDelta(PanelSize);
    auto& plate = panel.AddComponent<UiImage>();
    plate.SetColor({0.08f, 0.08f, 0.10f, 0.92f});
    plate.SetRaycastTarget(false);

    GameObject& labelObject = panel.CreateChild<RectTransform>(LabelName);
    auto& labelRect = static_cast<RectTransform&>(labelObject.GetTransform());
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    // The label stretches with the panel, inset 36 units at the sides and 18 at top and bottom,
    // which leaves 888 x 194 for text.
    labelRect.SetOffsetMin({Padding, Padding * 0.5f});
    labelRect.SetOffsetMax({-Padding, -Padding * 0.5f});
    auto& label = labelObject.AddComponent<Text>();
    label.SetFontSize(FontSize);
    label.SetAlignment(HorizontalAlign::Center, VerticalAlign::Middle);
    label.SetWrap(true);
    label.SetColor(Color::White());
    label.SetRaycastTarget(false);

    _panel = Ref<GameObject>(panel);
    _label = Ref<Text>(label);
    panel.SetActive(false);
}

void ToastOverlay::Take() {
    for (std::string& text : Application::TakePendingToasts()) {
        // The same message twice in a row says nothing new.
        const std::string& last = _queue.empty() ? _current : _queue.back();
        // Only neighbours are compared: A, A, B, A keeps A, B, A. Once nothing shows or waits, a
        // repeat is accepted again.
        if (text == last && (_showing || !_queue.empty())) {
            continue;
        }
        _queue.push_back(std::move(text));
        // The message on screen has already left the queue, so this limit never cuts it short.
        while (_queue.size() > MaxQueued) {
            _queue.pop_front();
        }
    }
}

void ToastOverlay::ShowNext() {
    _showing = !_queue.empty();
    // The text is moved out before pop_front destroys its slot. With an empty queue the same path
    // clears the text and hides the panel.
    _current = _showing ? std::move(_queue.front()) : std::string();
    if (_showing) {
        _queue.pop_front();
    }
    _shownFor = 0.0f;
    if (Text* label = _label.Get()) {
        label->SetText(_current);
    }
    if (GameObject* panel = _panel.Get()) {
        panel->SetActive(_showing);
    }
}

void ToastOverlay::LateUpdate() {
    Take();
    if (!_showing && _queue.empty()) {
        return;
    }
    if (_showing) {
        // A 10-second stall adds only 0.5, so a message needs at least six counted frames to reach
        // 3 seconds.
        _shownFor += std::clamp(Time::UnscaledDeltaTime(), 0.0f, MaxStepSeconds);
        if (_shownFor < DisplaySeconds) {
            return;
        }
    }
    ShowNext();
}

}  // namespace engine
