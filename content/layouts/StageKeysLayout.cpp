/*
 * Adds keyboard and gamepad play to a game panel that already exists. It builds the pick caption,
 * the pad cursor and the key list under the panel's content, each inactive, then adds the control
 * components to the panel's own object and links them to those widgets. The keyboard and the
 * gamepad share one StageControls and one key list, so both act on the same state. The widgets
 * come first because the components are given references to them.
 */
#include "content/layouts/StageKeysLayout.h"

#include <string>

#include "content/layouts/MenuKit.h"
#include "engine/core/GameObject.h"
#include "engine/platform/Haptics.h"
#include "engine/ui/Button.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/GamePanel.h"
#include "game/screens/KeyHelpOverlay.h"
#include "game/screens/ScreenBackdrop.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/StageControls.h"
#include "game/screens/StageGamepad.h"
#include "game/screens/StageKeyboard.h"
#include "game/stage/SoundManager.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

using Kivo::Runtime::Rect;

constexpr Color HintColor{0.06f, 0.05f, 0.1f, 0.8f};
constexpr Color KeyColor{1.0f, 0.86f, 0.45f, 1.0f};
constexpr Color CursorColor{1.0f, 0.86f, 0.25f, 1.0f};
// Thickness of the cursor's bars, in canvas units.
constexpr float CursorLine = 8.0f;

// A frame of four bars that follows the size of its rectangle.
GameObject& MakeCursor(GameObject& content) {
    GameObject& cursor = content.CreateChild<RectTransform>("_gbPadCursor");
    Rect(cursor).SetSizeDelta({200.0f, 200.0f});
    // Each bar is anchored along one whole edge, so its size adds 0 along that edge and CursorLine
    // across it. With the cursor at 200 by 200 the top bar is 200 by 8; widen the cursor to 300
    // and it becomes 300 by 8 with no further code.
    const struct {
        const char* name;
        Vector2 min;
        Vector2 max;
        Vector2 size;
    } bars[] = {{"Top", {0, 1}, {1, 1}, {0, CursorLine}},
                {"Bottom", {0, 0}, {1, 0}, {0, CursorLine}},
                {"Left", {0, 0}, {0, 1}, {CursorLine, 0}},
                {"Right", {1, 0}, {1, 1}, {CursorLine, 0}}};
    for (const auto& bar : bars) {
        GameObject& object = cursor.CreateChild<RectTransform>(bar.name);
        Rect(object).SetAnchors(bar.min, bar.max);
        Rect(object).SetAnchoredPosition({0.0f, 0.0f});
        Rect(object).SetSizeDelta(bar.size);
        auto& image = object.AddComponent<engine::UiImage>();
        image.SetColor(CursorColor);
        // The frame lies over what it highlights, so its bars must let touches through.
        image.SetRaycastTarget(false);
    }
    cursor.SetActive(false);
    return cursor;
}

}  // namespace

void InstallStageKeys(GamePanel& panel) {
    // StageControls doubles as the mark that the keys are installed: a second call does nothing,
    // and neither does a panel without content. Without this check the widgets and components
    // would be added twice.
    if (panel.GetGameObject().GetComponent<StageControls>() != nullptr || !panel.contentTrans) {
        return;
    }
    GameObject& content = panel.contentTrans->GetGameObject();

    // Below the top bar and above the top row of singers and their controls. It takes touches
    // where it is, so Escape reaches it before the game screen's way home.
    engine::UiImage& hint =
        menu::Picture(content, "_gbPickHint", {0.0f, 695.0f}, {940.0f, 48.0f}, HintColor);
    hint.SetRaycastTarget(true);
    engine::Text& hintText = menu::Label(hint.GetGameObject(), "_txtPickHint", "", {0.0f, 0.0f},
                                         {920.0f, 48.0f}, 32.0f, Color::White());
    hintText.SetWrap(false);
    hint.GetGameObject().SetActive(false);

    GameObject& cursor = MakeCursor(content);

    // The key list, over everything else on the game screen.
    GameObject& help = content.CreateChild<RectTransform>("_keyHelp");
    Kivo::Runtime::FillParent(Rect(help));
    engine::UiImage& veil =
        menu::Picture(help, "Veil", {0.0f, 0.0f}, {1080.0f, 1920.0f}, menu::VeilColour());
    veil.SetRaycastTarget(true);
    // Replaces the fixed size given above, so the veil follows the parent on screens of another
    // shape.
    Kivo::Runtime::FillParent(Rect(veil.GetGameObject()));
    veil.GetGameObject().AddComponent<Kivo::Runtime::ScreenBackdrop>();
    // Ten rows of 38-unit text at 1.3 lines, the title above and the gamepad's line below.
    engine::UiImage& card =
        menu::Picture(help, "Card", {0.0f, 40.0f}, {980.0f, 1000.0f}, menu::CardColour());
    card.SetSprite(menu::Card());
    card.SetType(engine::UiImage::Type::Sliced);
    GameObject& sheet = card.GetGameObject();
    engine::Text& title = menu::Label(sheet, "_txtTitle", "Keys", {0.0f, 410.0f}, {700.0f, 110.0f},
                                      72.0f, Color::White());
    // Both columns use the same font size, line spacing and top alignment, so a key and its action
    // stay level. Wrapping is off because one wrapped entry would push the rest of its column out
    // of step. Ten lines of 38 at 1.3 need about 494 of the 620 units.
    const auto column = [&sheet](const char* name, float x, float width,
                                 Color color) -> engine::Text& {
        engine::Text& text =
            menu::Label(sheet, name, "", {x, -20.0f}, {width, 620.0f}, 38.0f, color);
        text.SetAlignment(engine::HorizontalAlign::Left, engine::VerticalAlign::Top);
        text.SetWrap(false);
        text.SetLineSpacing(1.3f);
        return text;
    };
    // The columns cover -440 to -30 and -10 to 440, which leaves 20 units between them and 50 to
    // each side of the card.
    engine::Text& keys = column("_txtKeys", -235.0f, 410.0f, KeyColor);
    engine::Text& actions = column("_txtActions", 215.0f, 450.0f, Color::White());
    engine::Text& gamepadLine = menu::Label(sheet, "_txtGamepad", "", {0.0f, -370.0f},
                                            {880.0f, 130.0f}, 32.0f, Color::White());
    gamepadLine.SetWrap(true);
    // Parented to the whole list, not the card, so its position counts from the screen's centre.
    // The card is 40 higher and its top is at 540, just where this button's top edge falls.
    GameObject& close = help.CreateChild<RectTransform>("_btnClose");
    Rect(close).SetAnchoredPosition({400.0f, 470.0f});
    Rect(close).SetSizeDelta({140.0f, 140.0f});
    close.AddComponent<engine::UiImage>();
    auto& closeButton = close.AddComponent<engine::Button>();
    menu::Close(&close);
    // The button is inactive along with the list, so it stands for Escape only while the list is
    // open.
    close.AddComponent<Kivo::Runtime::EscapeTarget>();
    auto& overlay = help.AddComponent<KeyHelpOverlay>();
    overlay._txtTitle = title;
    overlay._txtKeys = keys;
    overlay._txtActions = actions;
    overlay._txtGamepad = gamepadLine;
    overlay._btnClose = closeButton;
    help.SetActive(false);

    GameObject& object = panel.GetGameObject();
    // Added to the panel's object and not to the content, because the check at the top looks for
    // it there.
    auto& controls = object.AddComponent<StageControls>();
    controls._gbPickHint = hint.GetGameObject();
    controls._txtPickHint = hintText;
    auto& keyboard = object.AddComponent<StageKeyboard>();
    keyboard.controls = controls;
    keyboard._keyHelp = overlay;
    // The tutorial button is optional; without one the keyboard's field is left as it was.
    if (panel._btnTutorial) {
        keyboard._btnTutorial = panel._btnTutorial;
    }
    auto& gamepad = object.AddComponent<StageGamepad>();
    gamepad.controls = controls;
    gamepad._keyHelp = overlay;
    gamepad._gbPadCursor = cursor;

    // The action below is stored and may run much later, so it holds Refs and checks each one when
    // it runs.
    engine::Ref<StageControls> liveControls(controls);
    engine::Ref<StageKeyboard> liveKeyboard(keyboard);
    // One Escape both lets go of a picked sound and disarms the clear; each half still works if
    // the other component is gone.
    hint.GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>().action = [liveControls,
                                                                               liveKeyboard] {
        if (StageControls* live = liveControls.Get()) {
            live->DropPick();
        }
        if (StageKeyboard* keyboardLive = liveKeyboard.Get()) {
            keyboardLive->DisarmClear();
        }
    };

    // A static hook shared by the whole game, not by this panel. It captures nothing, so it stays
    // valid after the panel is destroyed. The result of the pulse is dropped on purpose.
    SoundManager::HapticLightImpact = [] { (void)engine::Haptics::LightImpact(); };
}

}  // namespace content::layouts
