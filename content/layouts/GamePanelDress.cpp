#include "content/layouts/GamePanelDress.h"

#include <string>
#include <utility>

#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/GamePanel.h"

namespace content::layouts {
namespace {

using engine::GameObject;

const art::UiArt& PanelArt() {
    static const art::UiArt ui = art::DrawUiArt(art::PaletteForTheme("Nimbus"), "GamePanel");
    return ui;
}

void Caption(GameObject& object, const std::string& text, float size, engine::Color color) {
    if (object.GetComponentInChildren<engine::Text>(true) != nullptr) {
        return;
    }
    auto& rect = static_cast<engine::RectTransform&>(object.GetTransform());
    GameObject& label = object.CreateChild<engine::RectTransform>("Caption");
    static_cast<engine::RectTransform&>(label.GetTransform()).SetSizeDelta(rect.SizeDelta());
    auto& caption = label.AddComponent<engine::Text>();
    caption.SetText(text);
    caption.SetFontSize(size);
    caption.SetColor(color);
    caption.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    caption.SetRaycastTarget(false);
}

void DressButton(GameObject& root, const std::string& path, const std::string& caption,
                 float fontSize) {
    GameObject* object = root.Find(path);
    if (object == nullptr) {
        return;
    }
    const art::ThemePalette palette = art::PaletteForTheme("Nimbus");
    if (auto* image = object->GetComponent<engine::UiImage>()) {
        image->SetSprite(PanelArt().roundButton);
        image->SetColor(engine::Color::White());
    }
    Caption(*object, caption, fontSize, palette.accentText);
}

void DressFill(GameObject& root, const std::string& path, const engine::Sprite& sprite,
               engine::FillMethod method, engine::Color color) {
    GameObject* object = root.Find(path);
    if (object == nullptr) {
        return;
    }
    if (auto* image = object->GetComponent<engine::UiImage>()) {
        image->SetSprite(sprite);
        image->SetFillMethod(method);
        image->SetColor(color);
    }
}

}  // namespace

void DressGamePanel(GamePanel& panel) {
    GameObject& root = panel.GetGameObject();
    const art::UiArt& ui = PanelArt();
    const art::ThemePalette palette = art::PaletteForTheme("Nimbus");
    DressButton(root, "content/_btnSettings", "Menu", 34);
    DressButton(root, "content/_btnTutorial", "Help", 34);
    for (const char* group : {"content/_gbContainBtnModeNormal", "content/_gbContainBtnModeDj"}) {
        const std::string dj = std::string(group).ends_with("Dj") ? "ModeDj" : "";
        DressButton(root, std::string(group) + "/_btnReplay" + dj, "Again", 34);
        DressButton(root, std::string(group) + "/_btnBackHome" + dj, "Home", 34);
        DressFill(root, std::string(group) + "/_imgFillLoop" + dj, ui.loopFillBar,
                  engine::FillMethod::Horizontal, palette.light);
        DressButton(root, std::string(group) + "/_btnRecord" + dj, "REC", 56);
        const std::string ring =
            std::string(group) + "/_btnRecord" + dj + "/imgFillLoop" + (dj.empty() ? "" : "Dj");
        DressFill(root, ring, ui.djRunningFill, engine::FillMethod::Radial360, palette.light);
    }
}

}  // namespace content::layouts
