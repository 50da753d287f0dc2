#pragma once

#include <string>

#include "content/art/UiArt.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/render/Sprite.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"

// The menus' shared look, for dialogs built in other files: the art of the menu theme, the
// dialog card and veil colours, captions, pictures and the accent buttons. Sizes and positions
// in canvas units from the parent's centre. Main thread only.
namespace content::layouts::menu {

inline constexpr const char* MenuTheme = "Nimbus";

// The menu theme's interface pictures.
const art::UiArt& Art();
// A white rounded card, sliced; tint it with CardColour().
engine::Sprite Card();
engine::Color CardColour();
engine::Color VeilColour();

// A centred caption that takes no touches.
engine::Text& Label(engine::GameObject& parent, const std::string& name, const std::string& text,
                    engine::Vector2 center, engine::Vector2 size, float fontSize,
                    engine::Color color);
// A picture that takes no touches.
engine::UiImage& Picture(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 center, engine::Vector2 size, engine::Color color);
// A wide accent button with its caption and the press effect (the object keeps its image).
void Wide(engine::GameObject* object, const std::string& caption, float fontSize);
// A round accent "X" button with the press effect.
void Close(engine::GameObject* object);
// Shrinks the object while it is pressed (once per object).
void PressEffect(engine::GameObject& object);

}  // namespace content::layouts::menu
