/*
 * Draws a list of ad views as plain UI objects on a separate canvas. Install creates the root once
 * and Awake registers it for Find; the layer is empty until Show is called. Show treats its
 * argument as the complete new state: it destroys what the previous call built, then creates a
 * button, an inner plate and a label for each view and keeps references to the outer objects.
 */
#include "services/ads/AdPlaceholderLayer.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

namespace services {

namespace {

engine::Ref<AdPlaceholderLayer>& Live() {
    static engine::Ref<AdPlaceholderLayer> live;
    return live;
}

engine::RectTransform& RectOf(engine::GameObject& object) {
    return static_cast<engine::RectTransform&>(object.GetTransform());
}

}  // namespace

AdPlaceholderLayer& AdPlaceholderLayer::Install() {
    if (AdPlaceholderLayer* live = Find()) {
        return *live;
    }
    engine::GameObject& root = engine::GameObject::Create<engine::RectTransform>(ObjectName);
    root.AddComponent<engine::Canvas>().SetSortingOrder(SortingOrder);
    AdPlaceholderLayer& layer = root.AddComponent<AdPlaceholderLayer>();
    root.DontDestroyOnLoad();
    return layer;
}

AdPlaceholderLayer* AdPlaceholderLayer::Find() {
    return Live().Get();
}

void AdPlaceholderLayer::Awake() {
    Live() = engine::Ref<AdPlaceholderLayer>(*this);
}

void AdPlaceholderLayer::Show(const std::vector<View>& views) {
    // Rebuilt on every change: there are one or two views and they change a few times a minute.
    for (auto& old : _views) {
        // A reference whose object is already gone gives null and needs no destruction.
        if (engine::GameObject* object = old.Get()) {
            engine::Object::DestroyImmediate(*object);
        }
    }
    _views.clear();
    for (const View& view : views) {
        engine::GameObject& object = GetGameObject().CreateChild<engine::RectTransform>(view.name);
        auto& rect = RectOf(object);
        // Anchors and pivot all sit at the bottom-left corner, so the view's x and y can be used
        // directly as the position of its lower-left corner.
        rect.SetAnchors({0.0f, 0.0f}, {0.0f, 0.0f});
        rect.SetPivot({0.0f, 0.0f});
        rect.SetAnchoredPosition({view.rect.x, view.rect.y});
        rect.SetSizeDelta({view.rect.width, view.rect.height});
        object.AddComponent<engine::UiImage>().SetColor(view.background);
        auto& button = object.AddComponent<engine::Button>();
        // An empty std::function throws when called, so a view without a handler gets no listener.
        if (view.onClick) {
            button.onClick.AddListener(view.onClick);
        }

        engine::GameObject& inner = object.CreateChild<engine::RectTransform>("Plate");
        auto& innerRect = RectOf(inner);
        // The inset of 6 units leaves the background colour visible as a frame: a view of 1080 by
        // 168 gets a plate of 1068 by 156.
        innerRect.SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        innerRect.SetOffsetMin({6.0f, 6.0f});
        innerRect.SetOffsetMax({-6.0f, -6.0f});
        auto& plate = inner.AddComponent<engine::UiImage>();
        plate.SetColor({0.86f, 0.88f, 0.92f, 1.0f});
        plate.SetRaycastTarget(false);

        engine::GameObject& labelObject = inner.CreateChild<engine::RectTransform>("Label");
        RectOf(labelObject).SetAnchors({0.0f, 0.0f}, {1.0f, 1.0f});
        RectOf(labelObject).SetSizeDelta({0.0f, 0.0f});
        auto& label = labelObject.AddComponent<engine::Text>();
        label.SetText(view.label);
        // A view 168 units high gets the small font; one of exactly 200 already gets the large
        // one.
        label.SetFontSize(view.rect.height < 200.0f ? 44.0f : 64.0f);
        label.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
        label.SetColor({0.15f, 0.15f, 0.2f, 1.0f});
        label.SetRaycastTarget(false);
        _views.emplace_back(object);
    }
}

}  // namespace services
