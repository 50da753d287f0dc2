#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/TypeName.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/ScreenLayout.h"

// Small building steps shared by the record dialogs and the My Beats screens: rectangles on the
// 1080 x 1920 reference canvas, positions in canvas units from the parent's centre.
namespace content::layouts::kit {

// A white rounded square, sliced so its corners keep their size: the face of cards, buttons and
// pills, tinted where it is used. Drawn once per run.
inline const engine::Sprite& RoundedSprite() {
    static const engine::Sprite sprite = [] {
        engine::Image image(120, 120);
        engine::Painter painter(image);
        painter.FillRoundedRect({0, 0, 120, 120}, 28, engine::Color::White());
        engine::Sprite rounded(engine::Texture(std::move(image), "Layouts/Rounded"));
        rounded.border = {40, 40, 40, 40};
        return rounded;
    }();
    return sprite;
}

// Gives the image the rounded face in its colour.
inline void Round(engine::UiImage& image) {
    image.SetSprite(RoundedSprite());
    image.SetType(engine::UiImage::Type::Sliced);
}

using Kivo::Runtime::MakeGroup;
using Kivo::Runtime::MakeRect;
using Kivo::Runtime::Rect;

inline engine::UiImage& MakeImage(engine::GameObject& parent, const std::string& name,
                                  engine::Vector2 center, engine::Vector2 size,
                                  engine::Color color) {
    auto& image = MakeRect(parent, name, center, size).AddComponent<engine::UiImage>();
    image.SetColor(color);
    return image;
}

inline engine::Text& MakeLabel(engine::GameObject& parent, const std::string& name,
                               const std::string& text, engine::Vector2 center,
                               engine::Vector2 size, float fontSize,
                               engine::HorizontalAlign align = engine::HorizontalAlign::Center) {
    auto& label = MakeRect(parent, name, center, size).AddComponent<engine::Text>();
    label.SetText(text);
    label.SetFontSize(fontSize);
    label.SetAlignment(align, engine::VerticalAlign::Middle);
    label.SetColor(engine::Color::White());
    label.SetRaycastTarget(false);
    return label;
}

// A coloured button with a centred caption (the caption takes no touches).
inline engine::Button& MakeButton(engine::GameObject& parent, const std::string& name,
                                  const std::string& caption, engine::Vector2 center,
                                  engine::Vector2 size, engine::Color color) {
    engine::GameObject& object = MakeRect(parent, name, center, size);
    auto& face = object.AddComponent<engine::UiImage>();
    face.SetColor(color);
    Round(face);
    auto& button = object.AddComponent<engine::Button>();
    if (!caption.empty()) {
        MakeLabel(object, "Text", caption, {0.0f, 0.0f}, size, size.y * 0.4f);
    }
    return button;
}

inline const engine::Color Dim{0.0f, 0.0f, 0.0f, 0.6f};
inline const engine::Color Card{0.14f, 0.12f, 0.22f, 1.0f};
inline const engine::Color Accent{0.98f, 0.55f, 0.18f, 1.0f};
inline const engine::Color Quiet{0.35f, 0.33f, 0.45f, 1.0f};
inline const engine::Color Danger{0.85f, 0.22f, 0.27f, 1.0f};

// A hidden panel of kind T filling the screen, with its pop-in body "content"; returns the body.
template <class T>
engine::GameObject& MakePanel(engine::Transform* parent, T*& panelOut) {
    engine::GameObject& object = engine::GameObject::Create<engine::RectTransform>(
        std::string(engine::SimpleTypeName<T>()), parent);
    Kivo::Runtime::FillParent(Rect(object));
    auto& group = object.AddComponent<engine::CanvasGroup>();
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    T& panel = object.AddComponent<T>();
    engine::GameObject& content = MakeGroup(object, "content");
    panel.contentTrans = &Rect(content);
    panelOut = &panel;
    return content;
}

}  // namespace content::layouts::kit
