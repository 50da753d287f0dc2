/*
 * Builds three inactive dialogs for a finished recording and wires them together, then registers a
 * game panel prefab that carries them. Each dialog is a root object, which is shown or hidden and
 * holds the controlling component, around a card that holds the widgets. Two roots go to the
 * manager; the naming dialog is reached through the save dialog's component instead. Nothing is
 * built at registration: the factory builds the panel first, then adds the dialogs to its content.
 */
#include "content/layouts/RecordLayouts.h"

#include "content/layouts/MyBeatsLayout.h"
#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/Resources.h"
#include "engine/ui/InputField.h"
#include "game/recording/MessSetName.h"
#include "game/recording/MessageRecord.h"
#include "game/recording/MessageToShot.h"
#include "game/recording/MixSoundManager.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/GamePanel.h"
#include "game/screens/PanelTemplates.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts {

namespace {

using engine::GameObject;
using namespace kit;

// A hidden dialog: the veil over the whole screen and a card in the middle; returns the card.
// "12 characters left": what the name field still takes.
std::string CharactersLeftText(int left) {
    // Only exactly 1 takes the singular: 1 gives "1 character left", while 0 gives "0 characters
    // left".
    return std::to_string(left) + (left == 1 ? " character left" : " characters left");
}

// Presses the button as a tap would, when it takes taps now.
void Press(const engine::Ref<engine::Button>& button) {
    // The button is looked up at the moment of the press, so one that is gone or not interactable
    // makes this a no-op.
    if (engine::Button* live = button.Get(); live != nullptr && live->IsInteractable()) {
        live->onClick.Invoke();
    }
}

// Hands back two objects: the root through the out parameter, for the component and for showing
// and hiding, and the card as the result, for the widgets.
GameObject& MakeDialog(GameObject& parent, const std::string& name, GameObject*& root) {
    root = &MakeGroup(parent, name);
    // Switched off before anything is added, so the dialog is never active while half built.
    root->SetActive(false);
    root->AddComponent<engine::UiImage>().SetColor(Dim);
    // The veil darkens the window around the game as well.
    root->AddComponent<Kivo::Runtime::ScreenBackdrop>();
    GameObject& card = MakeRect(*root, "card", {0.0f, 0.0f}, {860.0f, 640.0f});
    auto& face = card.AddComponent<engine::UiImage>();
    face.SetColor(Card);
    // Round changes the sprite and the image type only, so the colour set just before it stays as
    // the tint.
    Round(face);
    return card;
}

}  // namespace

void BuildRecordDialogs(GameObject& parent, MixSoundManager& manager) {
    GameObject* tooShotObject = nullptr;
    GameObject& tooShort = MakeDialog(parent, "MessageToShot", tooShotObject);
    MakeLabel(tooShort, "_txtTitle", "Record at least 24 seconds", {0.0f, 170.0f}, {760.0f, 120.0f},
              52.0f);
    // The component goes on the root rather than the card, so the object handed to the manager is
    // the one that carries it.
    auto& toShot = tooShotObject->AddComponent<MessageToShot>();
    // The two choices are 340 wide and centred 190 to each side, so they cover -360 to -20 and 20
    // to 360: a gap of 40 on a card that reaches 430 each way.
    toShot._btnResume =
        MakeButton(tooShort, "_btnResume", "Resume", {-190.0f, -120.0f}, {340.0f, 130.0f}, Accent);
    toShot._btnAbandon =
        MakeButton(tooShort, "_btnAbandon", "Abandon", {190.0f, -120.0f}, {340.0f, 130.0f}, Quiet);
    // The X reaches 420 across and 310 up on a card whose edges are at 430 and 320, which leaves
    // 10 units to the corner.
    toShot._btnExit =
        MakeButton(tooShort, "_btnExit", "X", {370.0f, 260.0f}, {100.0f, 100.0f}, Quiet);
    // Closing this one resumes the recording, so Escape may; the save and naming dialogs' X
    // throws the recording away, so their veils keep Escape from everything under them.
    toShot._btnExit->GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    manager.MessageToShot = tooShotObject;

    GameObject* recordObject = nullptr;
    GameObject& save = MakeDialog(parent, "MessageRecord", recordObject);
    MakeLabel(save, "_txtTitle", "Save your beat?", {0.0f, 170.0f}, {760.0f, 120.0f}, 56.0f);
    auto& record = recordObject->AddComponent<MessageRecord>();
    record._btnSave =
        MakeButton(save, "_btnSave", "Save", {-190.0f, -120.0f}, {340.0f, 130.0f}, Accent);
    record._btnAbandon =
        MakeButton(save, "_btnAbandon", "Abandon", {190.0f, -120.0f}, {340.0f, 130.0f}, Quiet);
    record._btnExit = MakeButton(save, "_btnExit", "X", {370.0f, 260.0f}, {100.0f, 100.0f}, Quiet);
    manager.MessageRecord = recordObject;

    GameObject* namingObject = nullptr;
    GameObject& naming = MakeDialog(parent, "MessSetName", namingObject);
    MakeLabel(naming, "_txtTitle", "Name your beat", {0.0f, 190.0f}, {760.0f, 110.0f}, 56.0f);
    // The field is 720 by 120 and both of its labels are 680 by 110, so the text keeps 20 units
    // from the sides.
    GameObject& fieldObject = MakeRect(naming, "_txtNameSet", {0.0f, 30.0f}, {720.0f, 120.0f});
    auto& fieldFace = fieldObject.AddComponent<engine::UiImage>();
    fieldFace.SetColor({1.0f, 1.0f, 1.0f, 1.0f});
    Round(fieldFace);
    auto& field = fieldObject.AddComponent<engine::InputField>();
    auto& fieldText = MakeLabel(fieldObject, "Text", "", {0.0f, 0.0f}, {680.0f, 110.0f}, 48.0f,
                                engine::HorizontalAlign::Left);
    // MakeLabel paints text white, which would not show on the white field, so both labels are
    // recoloured.
    fieldText.SetColor({0.1f, 0.1f, 0.12f, 1.0f});
    auto& placeholder = MakeLabel(fieldObject, "Placeholder", "Beat name", {0.0f, 0.0f},
                                  {680.0f, 110.0f}, 48.0f, engine::HorizontalAlign::Left);
    placeholder.SetColor({0.5f, 0.5f, 0.55f, 1.0f});
    field.SetTextComponent(&fieldText);
    field.SetPlaceholder(&placeholder);
    field.SetCharacterLimit(BeatNameCharacterLimit);
    // The player types at once when the dialog opens; Return saves.
    field.SetActivateOnEnable(true);
    // Seeded from the same constant as the field's limit, since no change event has come yet: it
    // first reads "30 characters left".
    auto& left = MakeLabel(naming, "_txtCharactersLeft", CharactersLeftText(BeatNameCharacterLimit),
                           {0.0f, -55.0f}, {720.0f, 50.0f}, 34.0f, engine::HorizontalAlign::Right);
    left.SetColor({1.0f, 1.0f, 1.0f, 0.7f});
    // The listener can outlive this function, so it holds Refs and looks both objects up on each
    // change.
    const engine::Ref<engine::Text> leftLabel(left);
    const engine::Ref<engine::InputField> fieldRef(field);
    // The new text is ignored; the field itself is asked what is left, so the count follows its
    // own way of counting.
    field.onValueChanged.AddListener([leftLabel, fieldRef](const std::string&) {
        engine::Text* label = leftLabel.Get();
        const engine::InputField* live = fieldRef.Get();
        if (label != nullptr && live != nullptr) {
            label->SetText(CharactersLeftText(live->CharactersLeft()));
        }
    });
    auto& setName = namingObject->AddComponent<MessSetName>();
    setName._txtNameSet = field;
    setName._btnSave =
        MakeButton(naming, "_btnSave", "Save", {0.0f, -160.0f}, {400.0f, 130.0f}, Accent);
    // The capture copies the Ref as it is now, so _btnSave must be assigned first. Going through
    // Press means Return does nothing while Save is not interactable.
    field.onSubmit.AddListener([save = setName._btnSave](const std::string&) { Press(save); });
    setName._btnExit =
        MakeButton(naming, "_btnExit", "X", {370.0f, 260.0f}, {100.0f, 100.0f}, Quiet);
    // The save dialog's component gets the naming root, which is why it is built before this one.
    record._gbMessSetName = namingObject;
}

void InstallRecordingLayouts() {
    RegisterMyBeatsLayouts();
    engine::Resources::Register("Panels/GamePanel", [](engine::Transform* parent) -> GameObject& {
        GameObject& root = BuildGamePanelTemplate(parent);
        GamePanel* panel = root.GetComponent<GamePanel>();
        MixSoundManager* manager = root.GetComponentInChildren<MixSoundManager>(true);
        // Without the panel, its content or a manager, the game screen is still returned, just
        // without the record dialogs.
        if (panel != nullptr && panel->contentTrans && manager != nullptr) {
            BuildRecordDialogs(panel->contentTrans->GetGameObject(), *manager);
        }
        return root;
    });
}

}  // namespace content::layouts
