#pragma once

#include <string>

#include "content/art/UiArt.h"
#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Transform.h"
#include "engine/core/TypeName.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/ScreenLayout.h"

// The pieces the settings dialogs are built of, in the menus' look: a hidden dialog under its
// veil, the card, light rows and tiles, the accent button with a glyph. Sizes and positions in
// canvas units from the parent's centre. Main thread only.
namespace content::layouts::dialog {

// The settings dialogs' pictures (switches, glyphs, the countdown ring).
const art::SettingsArt& Art();

using Kivo::Runtime::MakeGroup;
using Kivo::Runtime::MakeRect;
using Kivo::Runtime::Rect;
// A dark veil over the window that takes every touch meant for the screens below.
void AddVeil(engine::GameObject& content);
// The card picture, filling its parent.
engine::UiImage& CardPicture(engine::GameObject& parent);
engine::Button& MakeButton(engine::GameObject& parent, const std::string& name,
                           engine::Vector2 center, engine::Vector2 size);
// A wide accent button with a glyph left of its caption.
engine::Button& ActionButton(engine::GameObject& parent, const std::string& name,
                             const std::string& caption, const engine::Sprite& glyph, float y);
// A light row or tile whose caption a setting rewrites.
engine::Button& TextTile(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 center, engine::Vector2 size, float fontSize,
                         engine::Ref<engine::Text>& textOut);

// A hidden panel of kind T with its pop-in body "content" under the veil; returns the body.
template <class T>
engine::GameObject& MakeDialog(engine::Transform* parent, T*& panelOut) {
    engine::GameObject& content = kit::MakePanel(parent, panelOut);
    AddVeil(content);
    return content;
}

}  // namespace content::layouts::dialog
