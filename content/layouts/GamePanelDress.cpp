/*
 * Dresses an already built game panel by looking up its objects by path and giving them sprites,
 * colours and captions. A path that is not found is skipped, so a renamed object stays undressed
 * without an error. The normal and DJ groups go through the same steps, with suffixes choosing the
 * object names. Captions, the stop square and the time pill are added only where they are absent,
 * so dressing a panel twice does not double them.
 */
#include "content/layouts/GamePanelDress.h"

#include <string>
#include <utility>

#include "content/art/ThemePalette.h"
#include "content/art/UiArt.h"
#include "content/layouts/MenuKit.h"
#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/GamePanel.h"

namespace content::layouts {
namespace {

using engine::GameObject;

// The menu theme's pictures: the same ones the menus show, drawn once for both.
const art::UiArt& PanelArt() {
    return menu::Art();
}

// Adds a centred label unless the object already has a text somewhere below it, inactive ones
// included. An existing text is left as it is, even when its wording differs from the one asked
// for.
void Caption(GameObject& object, const std::string& text, float size, engine::Color color) {
    if (object.GetComponentInChildren<engine::Text>(true) != nullptr) {
        return;
    }
    auto& rect = static_cast<engine::RectTransform&>(object.GetTransform());
    GameObject& label = object.CreateChild<engine::RectTransform>("Caption");
    // Takes the object's size at this moment; a later resize of the object does not carry over to
    // the label.
    static_cast<engine::RectTransform&>(label.GetTransform()).SetSizeDelta(rect.SizeDelta());
    auto& caption = label.AddComponent<engine::Text>();
    caption.SetText(text);
    caption.SetFontSize(size);
    caption.SetColor(color);
    caption.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    // Otherwise the label, lying over the button, could take the tap meant for it.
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
        // White leaves the sprite's own colours untinted.
        image->SetColor(engine::Color::White());
    }
    Caption(*object, caption, fontSize, palette.accentText);
}

using Kivo::Runtime::Rect;

// The record button of one group: "REC" on its standby face, a stop square on its recording
// face (it shrinks with the face, to half, as the recording starts), and its running time
// right of it on a dark pill, on one line.
void DressRecord(GameObject& root, const std::string& group, const std::string& buttonPath,
                 const std::string& suffix, const std::string& djSuffix) {
    // The button and the time area are looked up separately, but a missing button ends the whole
    // step, so the time is then left undressed too.
    GameObject* button = root.Find(buttonPath);
    if (button == nullptr) {
        return;
    }
    if (auto* image = button->GetComponent<engine::UiImage>()) {
        image->SetSprite(PanelArt().roundButton);
        image->SetColor(engine::Color::White());
    }
    // The inner names take the short suffix, so DJ mode looks for "zoomObjDj/standbyStateDj" and
    // normal mode for "zoomObj/standbyState".
    const std::string zoom = "zoomObj" + djSuffix;
    if (GameObject* standby = button->Find(zoom + "/standbyState" + djSuffix)) {
        Caption(*standby, "REC", 56, art::PaletteForTheme("Nimbus").accentText);
    }
    if (GameObject* onRecord = button->Find(zoom + "/onRecordState" + djSuffix);
        onRecord != nullptr && onRecord->Find("Stop") == nullptr) {
        // Made a child of the recording face, so it shows, hides and scales with that face.
        GameObject& stop = onRecord->CreateChild<engine::RectTransform>("Stop");
        Rect(stop).SetSizeDelta({120.0f, 120.0f});
        auto& square = stop.AddComponent<engine::UiImage>();
        square.SetSprite(kit::RoundedSprite());
        square.SetType(engine::UiImage::Type::Sliced);
        square.SetColor(engine::Color::White());
        square.SetRaycastTarget(false);
    }
    GameObject* area = root.Find(group + "/_areaDisplayTime" + suffix);
    // An image on the area means the pill is already there. Leaving here also skips the text
    // styling below, which was done together with it.
    if (area == nullptr || area->GetComponent<engine::UiImage>() != nullptr) {
        return;
    }
    auto& pill = area->AddComponent<engine::UiImage>();
    pill.SetSprite(kit::RoundedSprite());
    pill.SetType(engine::UiImage::Type::Sliced);
    pill.SetColor({0.05f, 0.04f, 0.10f, 0.7f});
    pill.SetRaycastTarget(false);
    // The running time may be inactive while nothing records, so the search includes inactive
    // objects.
    if (auto* time = area->GetComponentInChildren<engine::Text>(true)) {
        time->SetFontSize(50);
        time->SetColor(engine::Color::White());
    }
}

// Sets the picture, the direction of filling and the colour; how far the image is filled is not
// touched.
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

// Asking for the pictures is enough to have them drawn, so the result is dropped.
void DrawGamePanelArt() {
    (void)PanelArt();
}

void DressGamePanel(GamePanel& panel) {
    GameObject& root = panel.GetGameObject();
    const art::UiArt& ui = PanelArt();
    const art::ThemePalette palette = art::PaletteForTheme("Nimbus");
    DressButton(root, "content/_btnSettings", "Menu", 34);
    DressButton(root, "content/_btnTutorial", "Help", 34);
    for (const char* group : {"content/_gbContainBtnModeNormal", "content/_gbContainBtnModeDj"}) {
        // The group's ending decides the suffix: "ModeDj" for the DJ group, empty for the normal
        // one. The button "_btnReplay" thus becomes "_btnReplayModeDj".
        const std::string dj = std::string(group).ends_with("Dj") ? "ModeDj" : "";
        DressButton(root, std::string(group) + "/_btnReplay" + dj, "Again", 34);
        DressButton(root, std::string(group) + "/_btnBackHome" + dj, "Home", 34);
        DressFill(root, std::string(group) + "/_imgFillLoop" + dj, ui.loopFillBar,
                  engine::FillMethod::Horizontal, palette.light);
        // DJ mode's record button sits in the band that grows on tall screens.
        const std::string button =
            std::string(group) + (dj.empty() ? "" : "/areaContainBtnModeDj") + "/_btnRecord" + dj;
        // Two suffixes are passed because the names differ by level: the button and time area end
        // in "ModeDj", the faces inside the button in "Dj".
        DressRecord(root, group, button, dj, dj.empty() ? "" : "Dj");
        // The ring is a child of the record button and takes the short suffix, unlike the loop bar
        // above: "imgFillLoopDj" against "_imgFillLoopModeDj".
        const std::string ring = button + "/imgFillLoop" + (dj.empty() ? "" : "Dj");
        DressFill(root, ring, ui.djRunningFill, engine::FillMethod::Radial360, palette.light);
    }
}

}  // namespace content::layouts
