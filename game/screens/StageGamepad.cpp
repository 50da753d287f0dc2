/*
 * Reads the gamepad once a frame and plays the stage through StageControls, keeping a highlight
 * that says which target the next press is for. Update first follows stage, mode and pick changes,
 * then handles the buttons, and places the frame last so that it shows the result. Targets and
 * Index both depend on `_dj` and `_onSlots`, so these must be up to date before either is used.
 * The sound bar and the slots keep separate indexes, which lets the highlight return to its old
 * place on the bar after a sound is placed.
 */
#include "game/screens/StageGamepad.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/ui/Input.h"
#include "engine/ui/RectTransform.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/KeyHelpOverlay.h"
#include "game/screens/StageControls.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

using engine::Input;

namespace {

engine::Vector2 ScreenCenter(const engine::GameObject& object) {
    const auto* rect = engine::RectTransform::Of(object);
    return rect != nullptr ? rect->ScreenRect().Center() : engine::Vector2{};
}

bool IsDj() {
    return UserData::ModeCurrentPlay == ModePlay::Dj;
}

}  // namespace

// Gives null until a first press has shown the highlight, and also when the index lies past the
// end of the current targets.
engine::GameObject* StageGamepad::Highlighted() const {
    if (!_shown) {
        return nullptr;
    }
    const std::vector<engine::GameObject*> targets = Targets();
    const int index = Index();
    return index >= 0 && index < static_cast<int>(targets.size())
               ? targets[static_cast<std::size_t>(index)]
               : nullptr;
}

std::vector<engine::GameObject*> StageGamepad::Targets() const {
    std::vector<engine::GameObject*> targets;
    const ThemeManager* stage = _stage.Get();
    if (stage == nullptr) {
        return targets;
    }
    if (_dj || _onSlots) {
        for (const auto& slot : stage->slots) {
            if (slot) {
                targets.push_back(&slot->GetGameObject());
            }
        }
        return targets;
    }
    for (const auto& button : stage->soundButtonUIs) {
        if (button) {
            targets.push_back(&button->GetGameObject());
        }
    }
    return targets;
}

// Forgetting the stage makes the next Update treat it as new, so the highlight starts again from
// the first target.
void StageGamepad::OnDisable() {
    HideCursor();
    _stage.Reset();
}

// The indexes are kept, so after hiding alone the highlight would come back where it was.
void StageGamepad::HideCursor() {
    _shown = false;
    if (engine::GameObject* cursor = _gbPadCursor.Get()) {
        cursor->SetActive(false);
    }
}

void StageGamepad::Update() {
    StageControls* live = controls.Get();
    ThemeManager* stage = StageControls::LiveStage();
    if (live == nullptr || stage == nullptr) {
        HideCursor();
        _stage.Reset();
        return;
    }
    // Indexes from another stage mean nothing here, so both return to 0 and the frame waits for a
    // new first press.
    if (_stage.Get() != stage) {
        _stage = *stage;
        _pickerIndex = 0;
        _slotIndex = 0;
        _onSlots = false;
        HideCursor();
    }
    _dj = IsDj();
    // A pick made or ended by a key or a finger moves the highlight along.
    if (!_dj && _onSlots != (live->PickedId() >= 0)) {
        _onSlots = live->PickedId() >= 0;
        _slotIndex = 0;
    }
    KeyHelpOverlay* help = _keyHelp.Get();
    if (Input::GetGamepadButtonDown("Y") && help != nullptr) {
        if (help->IsOpen()) {
            help->Close();
        } else if (std::any_of(stage->slots.begin(), stage->slots.end(), [](const auto& slot) {
                       return slot && StageControls::CanReach(slot->GetGameObject());
                   })) {
            help->Open(UserData::ModeCurrentPlay);
        }
    }
    if (Input::GetGamepadButtonDown("B")) {
        // With the key list open, B goes to the topmost Escape target even if a sound is picked.
        if (live->PickedId() >= 0 && (help == nullptr || !help->IsOpen())) {
            live->DropPick();
        } else {
            (void)Kivo::Runtime::EscapeTarget::PressTopMost();
        }
    }
    // Comes after Y and B, which must still work while the list is open. The other buttons and the
    // frame's placement wait until it is shut.
    if (help != nullptr && help->IsOpen()) {
        return;
    }
    const struct {
        const char* button;
        engine::Vector2 direction;
    } moves[] = {
        {"DpadUp", {0, 1}}, {"DpadDown", {0, -1}}, {"DpadLeft", {-1, 0}}, {"DpadRight", {1, 0}}};
    for (const auto& move : moves) {
        if (Input::GetGamepadButtonDown(move.button)) {
            // The first press only brings the frame up, so the player sees where it is before it
            // moves. A follows the same rule below.
            if (_shown) {
                Move(move.direction);
            }
            _shown = true;
        }
    }
    if (Input::GetGamepadButtonDown("A")) {
        if (!_shown) {
            _shown = true;
        } else if (engine::GameObject* target = Highlighted()) {
            if (_dj) {
                (void)live->TapSlot(_slotIndex);
            } else if (_onSlots) {
                // The highlight leaves the slots only if the drop was sent; after a refusal it
                // stays for another try.
                if (live->Place(_slotIndex)) {
                    _onSlots = false;
                }
            } else if (auto* button = target->GetComponent<SoundButtonUI>();
                       button != nullptr && live->Pick(button->Id())) {
                _onSlots = true;
                _slotIndex = 0;
            }
        }
    }
    if (Input::GetGamepadButtonDown("X")) {
        (void)live->StopAll();
    }
    if (Input::GetGamepadButtonDown("Start")) {
        (void)live->Record();
    }
    PlaceCursor();
}

// Scores the targets by their distance along the direction plus twice their distance to the side,
// and takes the lowest. If none lies that way, the index stays put; there is no wrapping round.
void StageGamepad::Move(engine::Vector2 direction) {
    const std::vector<engine::GameObject*> targets = Targets();
    if (targets.empty()) {
        return;
    }
    int& index = Index();
    // The list may have become shorter since the index was set, so it is brought into range before
    // it is used.
    index = std::clamp(index, 0, static_cast<int>(targets.size()) - 1);
    const engine::Vector2 from = ScreenCenter(*targets[static_cast<std::size_t>(index)]);
    float best = std::numeric_limits<float>::max();
    int bestIndex = index;
    for (std::size_t i = 0; i < targets.size(); ++i) {
        const engine::Vector2 to = ScreenCenter(*targets[i]) - from;
        const float along = to.x * direction.x + to.y * direction.y;
        // Drops the current target itself, at distance 0, and those level with it or behind it.
        if (along <= 1.0f) {
            continue;
        }
        // Straight ahead beats a nearer target off to the side.
        const float across = std::fabs(to.x * direction.y - to.y * direction.x);
        // Moving right, a target 100 ahead scores 100, while one 60 ahead and 40 to the side
        // scores 60 + 2 * 40 = 140, so the farther one wins. On a tie the earlier target is kept.
        const float score = along + 2.0f * across;
        if (score < best) {
            best = score;
            bestIndex = static_cast<int>(i);
        }
    }
    index = bestIndex;
}

// Runs each frame while the stage is live and the key list is shut, so the frame follows a target
// that moves or changes size. With no target to show, it is hidden.
void StageGamepad::PlaceCursor() {
    engine::GameObject* cursor = _gbPadCursor.Get();
    if (cursor == nullptr) {
        return;
    }
    engine::GameObject* target = Highlighted();
    auto* frame = engine::RectTransform::Of(*cursor);
    const engine::GameObject* parent = cursor->GetParent();
    const auto* parentRect = parent != nullptr ? engine::RectTransform::Of(*parent) : nullptr;
    const auto* targetRect = target != nullptr ? engine::RectTransform::Of(*target) : nullptr;
    if (frame == nullptr || parentRect == nullptr || targetRect == nullptr) {
        cursor->SetActive(false);
        return;
    }
    // Screen pixels to the parent's canvas units, the parent's centre as the origin.
    const engine::Rect parentScreen = parentRect->ScreenRect();
    const engine::Rect parentLocal = parentRect->GetRect();
    // A parent 1920 pixels wide on the screen and 960 units wide locally gives 2. A target 200
    // pixels wide then needs 100 units, plus a margin of 14 on both sides: 128. A zero width falls
    // back to 1.
    const float scale = parentLocal.width > 0.0f ? parentScreen.width / parentLocal.width : 1.0f;
    const engine::Rect screen = targetRect->ScreenRect();
    frame->SetAnchoredPosition((screen.Center() - parentScreen.Center()) / scale);
    frame->SetSizeDelta(
        {screen.width / scale + 2.0f * cursorMargin, screen.height / scale + 2.0f * cursorMargin});
    cursor->SetActive(true);
}
