/*
 * Shows the ad inspector's report as text on a separate canvas. Install creates the root object
 * once, Awake builds the hidden panel and label under it and registers the instance for Find, and
 * SetVisible switches the panel. While the view is visible, LateUpdate counts unscaled time and
 * calls Refresh, which pulls the report from AdSimulation into the label.
 */
#include "services/ads/AdInspectorOverlay.h"

#include <algorithm>
#include <string>

#include "engine/core/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "services/ads/AdSimulation.h"

namespace services {

namespace {

engine::Ref<AdInspectorOverlay>& Live() {
    static engine::Ref<AdInspectorOverlay> live;
    return live;
}

constexpr float RefreshSeconds = 0.5f;
constexpr float Padding = 30.0f;

// The cast is unchecked, so it holds only for objects created with an engine::RectTransform, as
// both objects passed here are.
engine::RectTransform& RectOf(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.GetTransform());
}

}  // namespace

AdInspectorOverlay& AdInspectorOverlay::Install() {
    if (AdInspectorOverlay* live = Find()) {
        return *live;
    }
    engine::GameObject& root = engine::GameObject::Create<engine::RectTransform>(ObjectName);
    root.AddComponent<engine::Canvas>().SetSortingOrder(SortingOrder);
    AdInspectorOverlay& overlay = root.AddComponent<AdInspectorOverlay>();
    root.DontDestroyOnLoad();
    return overlay;
}

AdInspectorOverlay* AdInspectorOverlay::Find() {
    return Live().Get();
}

void AdInspectorOverlay::Awake() {
    Live() = engine::Ref<AdInspectorOverlay>(*this);
    engine::GameObject& panel = GetGameObject().CreateChild<engine::RectTransform>(PanelName);
    auto& rect = RectOf(panel);
    // Full width, upper 65 percent: on a parent 1920 units high the plate starts at 672.
    rect.SetAnchors({0.0f, 0.35f}, {1.0f, 1.0f});
    rect.SetSizeDelta({0.0f, 0.0f});
    auto& plate = panel.AddComponent<engine::UiImage>();
    plate.SetColor({0.02f, 0.03f, 0.06f, 0.88f});
    plate.SetRaycastTarget(false);

    engine::GameObject& labelObject = panel.CreateChild<engine::RectTransform>(LabelName);
    auto& labelRect = RectOf(labelObject);
    labelRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
    labelRect.SetOffsetMin({Padding, Padding});
    labelRect.SetOffsetMax({-Padding, -Padding});
    auto& label = labelObject.AddComponent<engine::Text>();
    label.SetFontSize(30.0f);
    label.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
    label.SetColor({0.75f, 1.0f, 0.80f, 1.0f});
    label.SetRaycastTarget(false);

    _panel = engine::Ref<engine::GameObject>(panel);
    _label = engine::Ref<engine::Text>(label);
    // Only the panel goes inactive, matching the initial _visible of false; this component sits on
    // the root, which stays as it is.
    panel.SetActive(false);
}

void AdInspectorOverlay::SetVisible(bool visible) {
    _visible = visible;
    if (engine::GameObject* panel = _panel.Get()) {
        panel->SetActive(visible);
    }
    if (visible) {
        // Fills the label at once; otherwise the text from the last opening would stay up until
        // the next interval ends.
        Refresh();
    }
}

void AdInspectorOverlay::Refresh() {
    _sinceRefresh = 0.0f;
    engine::Text* label = _label.Get();
    if (label == nullptr) {
        return;
    }
    std::string text;
    for (const std::string& line : AdSimulation::Instance().Inspector().Report(RecentEntries)) {
        text += text.empty() ? line : "\n" + line;
    }
    label->SetText(std::move(text));
}

void AdInspectorOverlay::LateUpdate() {
    if (!_visible) {
        return;
    }
    _sinceRefresh += std::max(0.0f, engine::Time::UnscaledDeltaTime());
    if (_sinceRefresh >= RefreshSeconds) {
        // Refresh sets the counter back to zero and drops any excess, so one long frame leads to
        // one refresh, not several.
        Refresh();
    }
}

}  // namespace services
