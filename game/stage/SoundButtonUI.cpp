/*
 * Turns pointer input on a picker icon into a placed sound. A press claims the shared
 * CurrentHolding, a drag moves the icon for the button that holds it and lights the slot
 * underneath, and a release either gives that slot the sound or sends the icon home. Locked sounds
 * and locked slots go through a reward video, whose callback does the remaining work later.
 * Placing keeps a fixed order, SetSound, SetIconButton(false), CompleteTutorial, because the icon
 * step reads the tutorial state before the last step changes it.
 */
#include "game/stage/SoundButtonUI.h"

#include "engine/platform/PlayerPrefs.h"
#include "game/ads/AdsManager.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace {

ThemeManager* LiveStage() {
    return GameManager::CurrentThemes.Get();
}

// The stage the button belongs to, else the live one.
ThemeManager* StageOf(const engine::Component& component) {
    if (ThemeManager* own = component.GetGameObject().GetComponentInParent<ThemeManager>()) {
        return own;
    }
    return LiveStage();
}

}  // namespace

int SoundButtonUI::ThemeIndex() {
    return GameManager::Instance().CurrentIndexTheme();
}

void SoundButtonUI::Start() {
    if (engine::Canvas* canvas = GetGameObject().GetComponentInParent<engine::Canvas>()) {
        _canvas = *canvas;
    }
}

bool SoundButtonUI::IsAdLocked() const {
    return UserData::IsNeedAdsUnlock(ThemeIndex(), _id) &&
           !UserData::IsUnlockItem(ThemeIndex(), _id);
}

SoundSlotTheme* SoundButtonUI::CurrentSlot() const {
    return _currentSlot.Get();
}

void SoundButtonUI::SetData(int _id_, const engine::Sprite& sprOn, const engine::Sprite& sprOff) {
    // The id is stored first because IsAdLocked below looks the lock up by it.
    _id = _id_;
    // An available sound shows the stage's off-look, a placed one its on-look.
    sptIconOn = sprOff;
    sptIconOff = sprOn;
    SetIconButton(true);
    if (engine::GameObject* lock = objLock.Get()) {
        lock->SetActive(IsAdLocked());
    }
}

// Besides the icon this drives the look of a colour-changing stage, so SetHinted and
// SetActiveButton repeat those stage calls as well. An available button that is hinted (isOn true,
// _hinted true) takes sptIconOff, which SetData filled with the stage's on-look.
void SoundButtonUI::SetIconButton(bool isOn) {
    _isOn = isOn;
    if (engine::UiImage* icon = imgIcon.Get()) {
        icon->SetSprite(isOn && !_hinted ? sptIconOn : sptIconOff);
    }
    if (UserData::ModeCurrentPlay != ModePlay::Normal) {
        return;
    }
    ThemeManager* stage = StageOf(*this);
    if (!stage || !stage->isThemeDoiMau) {
        return;
    }
    if (BtnKeyChangeAll) {
        stage->ChangeModeAtModeDoiMau(isOn ? 0 : 1);
    }
    // Returning to available restores the background at any time, while placing changes it only
    // once the tutorial is done. The drop that completes the first tutorial therefore leaves the
    // background alone: the tutorial is recorded as done after this call.
    if (BtnKeyChangeBg && (isOn || UserData::IsDoneTutorial())) {
        stage->ChangeBg(!isOn);
        stage->TurnOnVisual02(!isOn);
    }
}

void SoundButtonUI::SetActiveButton(bool isActive) {
    // _isOn follows isActive through SetIconButton, so OnDrag refuses a held-back button on both
    // flags.
    _interactive = isActive;
    SetIconButton(isActive);
    if (engine::UiImage* icon = imgIcon.Get()) {
        icon->SetColor(isActive ? engine::Color::White() : HeldBackTint);
    }
    if (engine::GameObject* lock = objLock.Get()) {
        lock->SetActive(isActive && IsAdLocked());
    }
}

void SoundButtonUI::SetHinted(bool isHinted) {
    _hinted = isHinted;
    SetIconButton(_isOn);
}

void SoundButtonUI::OnPointerDown(engine::PointerEventData&) {
    if (!_interactive || !GameManager::IsAvailable() || !AdsManager::instance) {
        return;
    }
    // A locked sound is not claimed, so OnDrag ignores the rest of this gesture. The theme is read
    // now, which stores the unlock for the theme that was tapped even if another is current when
    // the callback runs. The button may be gone by then; in that case nothing is unlocked.
    if (IsAdLocked()) {
        engine::Ref<SoundButtonUI> self(*this);
        const int theme = ThemeIndex();
        AdsManager::instance->ShowRewardVideo(
            [self, theme] {
                if (SoundButtonUI* live = self.Get()) {
                    if (engine::GameObject* lock = live->objLock.Get()) {
                        lock->SetActive(false);
                    }
                    UserData::SetUnlockItem(theme, live->_id);
                }
            },
            "unlock item");
        return;
    }
    // A second finger cannot take over while some button is still held.
    if (CurrentHolding) {
        return;
    }
    CurrentHolding = *this;
    // The hint is hidden while the first sound is being dragged; a refused drop in OnPointerUp
    // shows it again.
    if (_id == 0 && !UserData::IsDoneTutorial()) {
        if (ThemeManager* stage = StageOf(*this)) {
            stage->SetActiveTutorial(false);
        }
    }
}

void SoundButtonUI::OnDrag(engine::PointerEventData& eventData) {
    if (!_interactive || !_isOn || CurrentHolding.Get() != this) {
        return;
    }
    if (engine::RectTransform* rect = rectDrag.Get()) {
        // The pointer delta is divided by the canvas scale to keep the icon under the finger: with
        // a scale factor of 2, a delta of 10 moves the anchored position by 5.
        const float scale = _canvas ? _canvas->ScaleFactor() : 1.0f;
        rect->SetAnchoredPosition(rect->AnchoredPosition() + eventData.delta / scale);
    }
    SoundSlotTheme* found = CheckOverlappingImages();
    SoundSlotTheme* previous = _currentSlot.Get();
    if (found) {
        if (previous && previous != found) {
            previous->SetHighlight(false);
        }
        _currentSlot = *found;
        found->SetHighlight(true);
    } else if (previous) {
        previous->SetHighlight(false);
        _currentSlot.Reset();
    }
}

void SoundButtonUI::GoHome() {
    if (engine::RectTransform* rect = rectDrag.Get()) {
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
}

void SoundButtonUI::OnPointerUp(engine::PointerEventData&) {
    if (!_interactive) {
        return;
    }
    CurrentHolding.Reset();
    // The slot is looked up afresh instead of taken from _currentSlot, so a release with no drag
    // before it is judged by where the icon is now.
    SoundSlotTheme* slot = CheckOverlappingImages();
    const bool refused = !slot || slot->CurrentSound() || slot->GetIsLockByAds();
    if (refused) {
        GoHome();
        if (_id == 0 && !UserData::IsDoneTutorial()) {
            if (ThemeManager* stage = StageOf(*this)) {
                stage->SetActiveTutorial(true);
            }
        }
        // A refused slot that exists and is empty can only be locked by ads, so the video is
        // offered for it. The icon has already gone home, and the callback places the sound
        // without a new drag.
        if (slot && !slot->CurrentSound() && AdsManager::instance) {
            engine::Ref<SoundButtonUI> self(*this);
            engine::Ref<SoundSlotTheme> target(*slot);
            AdsManager::instance->ShowRewardVideo(
                [self, target] {
                    SoundButtonUI* live = self.Get();
                    SoundSlotTheme* dropSlot = target.Get();
                    if (!live || !dropSlot) {
                        return;
                    }
                    dropSlot->SetUnlockSlot();
                    dropSlot->SetHighlight(false);
                    dropSlot->SetSound(live->_id, live);
                    live->SetIconButton(false);
                    live->GoHome();
                    // The sound is placed, as a drop on a free slot would place it.
                    live->CompleteTutorial();
                },
                "");
        }
        return;
    }
    slot->SetHighlight(false);
    slot->SetSound(_id, this);
    SetIconButton(false);
    GoHome();
    CompleteTutorial();
}

// Each special tutorial is tied to one sound id and to a stored flag that lets it complete once.
// The first check stands apart from the chain below, so a stage with only SpecialTutorial still
// completes the general tutorial with sound 0. On a marble or 3D stage sound 0 completes nothing:
// only ids 9 and 7 count there.
void SoundButtonUI::CompleteTutorial() {
    ThemeManager* stage = StageOf(*this);
    if (!stage) {
        return;
    }
    auto complete = [stage] {
        stage->SetActiveTutorial(false);
        stage->SetActiveButton(true);
        UserData::SetIsDoneTutorial(true);
    };
    if (stage->SpecialTutorial && _id == 6 &&
        engine::PlayerPrefs::GetInt("TutorialModeDauDai", 0) == 0) {
        complete();
        engine::PlayerPrefs::SetInt("TutorialModeDauDai", 1);
    }
    if (stage->SpecialTutorialMarble) {
        if (_id == 9 && engine::PlayerPrefs::GetInt("TutorialModeMarble", 0) == 0) {
            complete();
            engine::PlayerPrefs::SetInt("TutorialModeMarble", 1);
        }
    } else if (stage->SpecialTutorial3D) {
        if (_id == 7 && engine::PlayerPrefs::GetInt("TutorialMode3D", 0) == 0) {
            complete();
            engine::PlayerPrefs::SetInt("TutorialMode3D", 1);
        }
    } else if (_id == 0 && !UserData::IsDoneTutorial()) {
        complete();
    }
}

engine::Rect SoundButtonUI::WorldRectOf(const engine::RectTransform& rect) {
    const auto corners = rect.GetWorldCorners();
    // Corners 0 and 2 are diagonal opposites: (10, 20) and (60, 50) give x 10, y 20, width 50,
    // height 30.
    return engine::Rect{corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                        corners[2].y - corners[0].y};
}

bool SoundButtonUI::Overlaps(const engine::Rect& slot, const engine::Rect& icon) {
    return ThemeManager::Overlaps(slot, icon);
}

SoundSlotTheme* SoundButtonUI::CheckOverlappingImages() const {
    engine::RectTransform* drag = rectDrag.Get();
    // Without a drag rectangle nothing can be hit, and OnPointerUp treats the release as refused.
    if (!drag) {
        return nullptr;
    }
    return ThemeManager::SlotUnder(UiImagesToCheckOverlap, WorldRectOf(*drag));
}
