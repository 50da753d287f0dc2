/*
 * Turns key and gamepad commands into the calls a press on the screen would make, once the target
 * is known to be reachable. The lookups start from LiveStage, so they give null or zero while no
 * stage is showing, and CanReach then decides whether the object found may be used. Two pieces of
 * state outlive a call: the picked sound, set by Pick and ended by Place, DropPick or Update, and
 * the list of slots StopAll muted, which its next call reads to undo itself. OnDisable clears
 * both. The checks and lookups are static, so the keyboard and gamepad classes use them without an
 * instance.
 */
#include "game/screens/StageControls.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/InputField.h"
#include "engine/ui/PointerEventData.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/recording/MixSoundManager.h"
#include "game/runtime/KivoPanel.h"
#include "game/screens/GamePanel.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundManager.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace {

// How much larger the picked icon is drawn.
constexpr float PickedScale = 1.2f;

// Climbs from `object` through its parents, so a hit on a label or picture inside a button counts
// as a hit on the button. A null `object` gives false at once.
bool IsInside(const engine::GameObject* object, const engine::GameObject& root) {
    for (; object != nullptr; object = object->GetParent()) {
        if (object == &root) {
            return true;
        }
    }
    return false;
}

// Builds the pointer event for OnPointerDown and OnPointerUp at the object's centre on the screen.
// Both positions are equal, so the event itself shows no travel. Without a RectTransform they keep
// their defaults.
engine::PointerEventData PressAt(const engine::GameObject& object) {
    engine::PointerEventData data;
    if (const auto* rect = engine::RectTransform::Of(object)) {
        data.position = rect->ScreenRect().Center();
        data.pressPosition = data.position;
    }
    return data;
}

engine::Vector2 CenterOf(const engine::Rect& rect) {
    return {rect.x + rect.width / 2.0f, rect.y + rect.height / 2.0f};
}

}  // namespace

ThemeManager* StageControls::LiveStage() {
    ThemeManager* stage = GameManager::CurrentThemes.Get();
    if (stage == nullptr || !stage->GetGameObject().ActiveInHierarchy()) {
        return nullptr;
    }
    // A stage is only ever shown with the game screen, so the screen exists here.
    return Kivo::Runtime::KivoPanel::GetPanel<GamePanel>().IsShowing() ? stage : nullptr;
}

// Being selected is not enough: the selected object must have an input field, and that field must
// itself report focus. No event system or no selection counts as no focus.
bool StageControls::TextFieldHasFocus() {
    const engine::EventSystem* events = engine::EventSystem::Current();
    const engine::GameObject* selected = events != nullptr ? events->Selected() : nullptr;
    const auto* field =
        selected != nullptr ? selected->GetComponent<engine::InputField>() : nullptr;
    return field != nullptr && field->IsFocused();
}

bool StageControls::CanReach(const engine::GameObject& object) {
    // The object's own picture may be see-through (a singer's tap area is); a faded-out
    // screen above it is not reachable.
    if (TextFieldHasFocus() || !object.ActiveInHierarchy() ||
        engine::CanvasGroup::EffectiveAlpha(object) <= 0.0f ||
        !engine::CanvasGroup::EffectiveInteractable(object)) {
        return false;
    }
    // The raycast below needs a point on the screen, so an object without a RectTransform counts
    // as out of reach.
    const auto* rect = engine::RectTransform::Of(object);
    if (rect == nullptr) {
        return false;
    }
    // A veil or a dialog drawn over the centre takes a finger there, so it takes the key too.
    return IsInside(engine::EventSystem::RaycastTop(rect->ScreenRect().Center()), object);
}

// One reachable slot is enough, so a panel over part of the stage does not block it. Empty entries
// are passed over, and a stage without slots gives false.
bool StageControls::IsStageReachable() {
    const ThemeManager* stage = LiveStage();
    return stage != nullptr &&
           std::any_of(stage->slots.begin(), stage->slots.end(),
                       [](const auto& slot) { return slot && CanReach(slot->GetGameObject()); });
}

SoundSlotTheme* StageControls::Slot(int index) {
    ThemeManager* stage = LiveStage();
    if (stage == nullptr || index < 0 || index >= static_cast<int>(stage->slots.size())) {
        return nullptr;
    }
    return stage->slots[static_cast<std::size_t>(index)].Get();
}

// Counts entries, filled or not, so it bounds the indexes Slot accepts: a result of 7 means 0 to
// 6.
int StageControls::SlotCount() {
    const ThemeManager* stage = LiveStage();
    return stage != nullptr ? static_cast<int>(stage->slots.size()) : 0;
}

SoundButtonUI* StageControls::Button(int id) {
    ThemeManager* stage = LiveStage();
    if (stage == nullptr || id < 0 || id >= static_cast<int>(stage->soundButtonUIs.size())) {
        return nullptr;
    }
    return stage->soundButtonUIs[static_cast<std::size_t>(id)].Get();
}

int StageControls::ButtonCount() {
    const ThemeManager* stage = LiveStage();
    return stage != nullptr ? static_cast<int>(stage->soundButtonUIs.size()) : 0;
}

bool StageControls::TapSlot(int index) {
    SoundSlotTheme* slot = Slot(index);
    engine::Button* button = slot != nullptr ? slot->btnSlot.Get() : nullptr;
    // The click is invoked directly below, so the button's own states that would refuse a press
    // have to be checked here.
    if (button == nullptr || !CanReach(button->GetGameObject()) || !button->IsInteractable() ||
        !button->IsEnabled()) {
        return false;
    }
    button->onClick.Invoke();
    return true;
}

bool StageControls::MuteSlot(int index) {
    SoundSlotTheme* slot = Slot(index);
    if (slot == nullptr || !slot->CurrentSound() || !CanReach(slot->GetGameObject())) {
        return false;
    }
    slot->OnMute();
    return true;
}

bool StageControls::SoloSlot(int index) {
    SoundSlotTheme* slot = Slot(index);
    if (slot == nullptr || !slot->CurrentSound() || !CanReach(slot->GetGameObject())) {
        return false;
    }
    slot->OnMuteOther();
    return true;
}

bool StageControls::ClearSlot(int index) {
    SoundSlotTheme* slot = Slot(index);
    // A slot already on its way out (sliding away) has nothing left to clear.
    if (slot == nullptr || !slot->IsActive() || !slot->CurrentSound() ||
        !CanReach(slot->GetGameObject())) {
        return false;
    }
    slot->OnDelete();
    return true;
}

bool StageControls::Record() {
    // Asked first, so the recording manager is not touched while no stage is showing.
    if (LiveStage() == nullptr) {
        return false;
    }
    MixSoundManager& record = MixSoundManager::Instance();
    engine::Button* button = nullptr;
    switch (UserData::ModeCurrentPlay) {
        case ModePlay::Normal:
            button = record._btnRecord.Get();
            break;
        case ModePlay::Dj:
            button = record._btnRecordModeDj.Get();
            break;
    }
    // `button` is still null here if the mode matched no case or its button is not set; both end
    // as false.
    if (button == nullptr || !CanReach(button->GetGameObject()) || !button->IsInteractable() ||
        !button->IsEnabled()) {
        return false;
    }
    button->onClick.Invoke();
    return true;
}

// One entry that still holds is enough. If three slots were muted and two have since been unmuted
// by hand, this stays true, and the next StopAll unmutes just the third.
bool StageControls::IsStoppedAll() const {
    return std::any_of(_stopped.begin(), _stopped.end(), [](const Stopped& entry) {
        const SoundSlotTheme* slot = entry.slot.Get();
        // The test on `entry.sound` matters: without it, a sound that is gone would compare equal
        // to an emptied slot, null against null.
        return slot != nullptr && slot->IsMute() && entry.sound &&
               slot->CurrentSound() == entry.sound.Get();
    });
}

bool StageControls::StopAll() {
    ThemeManager* stage = LiveStage();
    if (stage == nullptr || stage->slots.empty()) {
        return false;
    }
    if (!IsStageReachable()) {
        return false;
    }
    SoundManager::Instance().PlaySFXButtonUI();
    // The undo repeats the test entry by entry, because IsStoppedAll vouches for one of them only.
    // A slot that was given another sound since then keeps its state.
    if (IsStoppedAll()) {
        for (const Stopped& entry : _stopped) {
            SoundSlotTheme* slot = entry.slot.Get();
            if (slot != nullptr && slot->IsMute() && entry.sound &&
                slot->CurrentSound() == entry.sound.Get()) {
                slot->UnMute();
            }
        }
        _stopped.clear();
        return true;
    }
    // Entries that no longer hold are dropped before the new round, so a later undo covers this
    // round alone.
    _stopped.clear();
    // Ending the solo first unmutes the others, so the loop below sees every slot as it sounds.
    for (const auto& ref : stage->slots) {
        if (SoundSlotTheme* slot = ref.Get(); slot != nullptr && slot->IsMuteOthers()) {
            slot->OnMuteOther();
        }
    }
    // Slots already muted are left out of the list, so the undo does not touch them: with three
    // sounds, one muted by hand, two are recorded and later unmuted. With nothing to mute the list
    // stays empty, and the next call mutes again.
    for (const auto& ref : stage->slots) {
        SoundSlotTheme* slot = ref.Get();
        if (slot == nullptr || !slot->IsActive() || slot->IsMute() || !slot->CurrentSound()) {
            continue;
        }
        slot->Mute();
        _stopped.push_back({*slot, engine::Ref<engine::Component>(*slot->CurrentSound())});
    }
    return true;
}

bool StageControls::Pick(int id) {
    SoundButtonUI* button = Button(id);
    if (button == nullptr || !button->IsInteractive() || !CanReach(button->GetGameObject())) {
        return false;
    }
    // The old pick is let go before the new press, since one button at a time can be the held one.
    // A refusal further down therefore leaves nothing picked. Picking the same button again keeps
    // it, without a second press.
    if (_picked && _picked.Get() != button) {
        DropPick();
    }
    if (_picked.Get() == button) {
        return true;
    }
    // A placed sound cannot be dragged again until its slot gives it back.
    if (!button->IsOn() && !button->IsAdLocked()) {
        return false;
    }
    engine::PointerEventData press = PressAt(button->GetGameObject());
    button->OnPointerDown(press);
    // The button decides whether the press starts a drag. It counts as picked only if it made
    // itself the held one, so a press that led elsewhere leaves `_picked` empty.
    if (SoundButtonUI::CurrentHolding.Get() != button) {
        return false;
    }
    _picked = *button;
    ShowPicked(true);
    return true;
}

bool StageControls::Place(int index) {
    SoundButtonUI* button = _picked.Get();
    SoundSlotTheme* slot = Slot(index);
    // A refusal here comes before anything changes, so the sound stays picked and another slot can
    // be tried.
    if (button == nullptr || slot == nullptr || !CanReach(slot->GetGameObject())) {
        return false;
    }
    engine::RectTransform* icon = button->rectDrag.Get();
    engine::RectTransform* target = slot->RectTranform();
    // Goes before the measuring, so the icon is back at normal scale when its rectangle is read,
    // and before the reset, because ShowPicked works on `_picked`.
    ShowPicked(false);
    if (icon != nullptr && target != nullptr) {
        // Carry the icon to the slot's centre, as a drag would, so the drop finds that slot.
        const engine::Rect from = icon->WorldRect();
        // The anchored position is in the icon's own units, while the distance is in world units.
        // An icon 100 wide locally and 50 in the world gives a scale of 0.5, so a slot 200 world
        // units away needs a step of 400. A zero width falls back to 1.
        const engine::Rect local = icon->GetRect();
        const float scale = local.width > 0.0f ? from.width / local.width : 1.0f;
        const engine::Vector2 step = (CenterOf(target->WorldRect()) - CenterOf(from)) / scale;
        icon->SetAnchoredPosition(icon->AnchoredPosition() + step);
    }
    engine::PointerEventData release = PressAt(slot->GetGameObject());
    // Cleared before the release, so anything OnPointerUp sets off already sees no pick. The true
    // below means the release was sent, not that the slot took the sound.
    _picked.Reset();
    button->OnPointerUp(release);
    return true;
}

// Does nothing but clear the hint when no sound is picked. The release goes out only while the
// button is still the held one, so a drag that has passed to another button is not ended by
// mistake.
void StageControls::DropPick() {
    SoundButtonUI* button = _picked.Get();
    ShowPicked(false);
    _picked.Reset();
    if (button != nullptr && SoundButtonUI::CurrentHolding.Get() == button) {
        engine::PointerEventData release = PressAt(button->GetGameObject());
        button->OnPointerUp(release);
    }
}

int StageControls::PickedId() const {
    const SoundButtonUI* button = _picked.Get();
    return button != nullptr ? button->Id() : -1;
}

// Reads `_picked`, so it must be called with false before that is reset; otherwise the icon would
// stay enlarged.
void StageControls::ShowPicked(bool picked) {
    SoundButtonUI* button = _picked.Get();
    if (button != nullptr && button->rectDrag) {
        const float scale = picked ? PickedScale : 1.0f;
        button->rectDrag->SetLocalScale({scale, scale, 1.0f});
    }
    if (!picked || button == nullptr) {
        SetHint("");
        return;
    }
    // The digit keys reach nine slots at most, so 7 slots show "1-7" and 12 show "1-9". Ids start
    // at 0 and the caption at 1: id 4 reads "Sound 5".
    const int slots = std::clamp(SlotCount(), 1, 9);
    SetHint("Sound " + std::to_string(button->Id() + 1) + " picked: 1-" + std::to_string(slots) +
            " places it, Escape lets go");
}

void StageControls::SetHint(const std::string& text) {
    if (engine::Text* caption = _txtPickHint.Get()) {
        caption->SetText(text);
    }
    if (engine::GameObject* hint = _gbPickHint.Get()) {
        hint->SetActive(!text.empty());
    }
}

void StageControls::Update() {
    SoundButtonUI* picked = _picked.Get();
    if (picked == nullptr) {
        return;
    }
    // The pick ends with the stage, or when a finger took the button over.
    if (LiveStage() == nullptr || SoundButtonUI::CurrentHolding.Get() != picked) {
        ShowPicked(false);
        _picked.Reset();
        return;
    }
    // A dialog over the stage takes the keys, Escape included: the pick goes, as if let go.
    if (!CanReach(picked->GetGameObject())) {
        DropPick();
    }
}

// Slots muted by StopAll stay muted; forgetting them means the next call starts a new round.
void StageControls::OnDisable() {
    DropPick();
    _stopped.clear();
}
