/*
 * Runs one stage slot from empty to occupied and back. SetSound spawns a performer from the
 * stage's template, hides the default look and starts the stage loop if needed; OnDelete stops the
 * performer, brings the default look back and stops the loop once no slot holds a sound. DJ mode
 * starts slots by tapping and releases them at once, while the other modes receive sounds from a
 * picker button and slide the performer out first. The mute methods act on the current performer
 * and do nothing without one, so they have to run before it is released.
 */
#include "game/stage/SoundSlotTheme.h"

#include <string>

#include "engine/anim/SkeletonGraphic.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/Random.h"
#include "engine/tween/Tween.h"
#include "engine/ui/UiTweens.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundManager.h"
#include "game/stage/ThemeManager.h"

namespace {

bool IsDj() {
    return UserData::ModeCurrentPlay == ModePlay::Dj;
}

void Show(const engine::Ref<engine::GameObject>& object, bool shown) {
    if (engine::GameObject* live = object.Get()) {
        live->SetActive(shown);
    }
}

template <class T>
void ShowOf(const engine::Ref<T>& component, bool shown) {
    if (T* live = component.Get()) {
        live->GetGameObject().SetActive(shown);
    }
}

template <class T>
bool IsShown(const engine::Ref<T>& component) {
    T* live = component.Get();
    return live && live->GetGameObject().ActiveSelf();
}

void SetPicture(const engine::Ref<engine::UiImage>& image, const engine::Sprite& sprite) {
    if (engine::UiImage* live = image.Get()) {
        live->SetSprite(sprite);
        live->SetNativeSize();
    }
}

void SetAlpha(engine::UiImage* image, float alpha) {
    if (image) {
        engine::Color color = image->GetColor();
        color.a = alpha;
        image->SetColor(color);
    }
}

}  // namespace

SoundBase* SoundSlotTheme::CurrentSound() const {
    return _currentSound.Get();
}

// The stage this slot sits under wins over the live one, so a slot keeps talking to its own stage
// while the game switches to another.
ThemeManager* SoundSlotTheme::Stage() const {
    if (ThemeManager* own = GetGameObject().GetComponentInParent<ThemeManager>()) {
        return own;
    }
    return GameManager::CurrentThemes.Get();
}

int SoundSlotTheme::ThemeIndex() {
    return GameManager::Instance().CurrentIndexTheme();
}

void SoundSlotTheme::PlayClick() {
    SoundManager::Instance().PlaySFXButtonUI();
}

void SoundSlotTheme::Start() {
    IsMuteAll = false;
    engine::Ref<SoundSlotTheme> self(*this);
    // Listeners hold the slot by Ref, so a click that arrives after the slot is gone does nothing.
    auto wire = [self](const engine::Ref<engine::Button>& button, void (SoundSlotTheme::*call)()) {
        if (engine::Button* b = button.Get()) {
            b->onClick.AddListener([self, call] {
                if (SoundSlotTheme* live = self.Get()) {
                    (live->*call)();
                }
            });
        }
    };
    wire(btnDelete, &SoundSlotTheme::OnDelete);
    wire(btnMute, &SoundSlotTheme::OnMute);
    wire(btnMuteOther, &SoundSlotTheme::OnMuteOther);
    wire(btnSlot, &SoundSlotTheme::OnClickSlot);

    // Outside DJ mode the unlock is stored under slot 0, one entry for the whole theme; DJ mode
    // keeps one entry per slot, under its Id.
    if (!IsDj() && objAds) {
        Show(objAds, !UserData::IsUnlockSlotAds(0, ThemeIndex(), 0));
    }
    if (IsDj() && _gbAdsModeDj) {
        Show(_gbAdsModeDj, !UserData::IsUnlockSlotAds(1, ThemeIndex(), Id));
    }
    if (engine::Animator* anim = _anim.Get()) {
        anim->Play(std::to_string(engine::Random::Range(0, 7)));
    }
    if (Kivo::Runtime::SpineAnim* spine = defaulSpine.Get()) {
        engine::AnimationState* state = spine->AnimationState();
        // PlayIdleAnim does not check that its animations exist, so the chain starts only for a
        // skeleton that has at least "idle_1".
        if (state && state->Data().FindAnimation("idle_1")) {
            PlayIdleAnim();
        }
    }
}

// Keeps itself going: a random numbered idle plays once, its end callback plays "idle" once and
// sets a 2 second timer, and the timer calls this method again. The chain ends by itself when the
// slot or its spine is gone, as both callbacks look the slot up anew.
void SoundSlotTheme::PlayIdleAnim() {
    Kivo::Runtime::SpineAnim* spine = defaulSpine.Get();
    if (!spine || !spine->AnimationState()) {
        return;
    }
    engine::Ref<SoundSlotTheme> self(*this);
    const std::string name = "idle_" + std::to_string(engine::Random::Range(1, 7));
    spine->SetSpineAnimation(0, name, false, [self] {
        SoundSlotTheme* live = self.Get();
        if (!live || !live->defaulSpine) {
            return;
        }
        live->defaulSpine->SetSpineAnimation(0, "idle", false, nullptr);
        engine::Tween::DelayedCall(
            2.0f,
            [self] {
                if (SoundSlotTheme* again = self.Get()) {
                    again->PlayIdleAnim();
                }
            },
            true)
            .SetTarget(*live);
    });
}

// A slot without objAds reads as unlocked. Otherwise DJ mode looks at the slot's own entry, and
// only if that slot needs an ad, while other modes read the entry shared by the theme.
bool SoundSlotTheme::GetIsLockByAds() const {
    if (!objAds) {
        return false;
    }
    if (IsDj()) {
        // Slots of DJ stages never count as locked here; their taps handle the lock.
        if (!UserData::IsNeedAdsUnlockSlot(ThemeIndex(), Id)) {
            return false;
        }
        return !UserData::IsUnlockSlotAds(1, ThemeIndex(), Id);
    }
    return !UserData::IsUnlockSlotAds(0, ThemeIndex(), 0);
}

void SoundSlotTheme::SetUnlockSlot() {
    Show(objAds, false);
    if (IsDj()) {
        UserData::SetUnlockSlotAds(1, ThemeIndex(), Id);
    } else {
        UserData::SetUnlockSlotAds(0, ThemeIndex(), 0);
    }
}

bool SoundSlotTheme::IsDjUnlocked() const {
    return !_gbAdsModeDj || UserData::IsUnlockSlotAds(1, ThemeIndex(), Id);
}

// Outside DJ mode a tap offers the unlock video for a locked slot and empties an occupied one. In
// DJ mode a tap activates an unlocked slot; for a locked one the video's callback stores the
// unlock and activates it without a second tap.
void SoundSlotTheme::OnClickSlot() {
    engine::Ref<SoundSlotTheme> self(*this);
    if (!IsDj()) {
        if (GetIsLockByAds()) {
            if (AdsManager* ads = AdsManager::instance.Get()) {
                ads->ShowRewardVideo(
                    [self] {
                        if (SoundSlotTheme* live = self.Get()) {
                            live->SetUnlockSlot();
                        }
                    },
                    "");
            }
        }
        if (_currentSound) {
            OnDelete();
        }
        return;
    }
    if (IsDjUnlocked()) {
        DjActivate();
        return;
    }
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->ShowRewardVideo(
            [self] {
                if (SoundSlotTheme* live = self.Get()) {
                    UserData::SetUnlockSlotAds(1, ThemeIndex(), live->Id);
                    Show(live->_gbAdsModeDj, false);
                    live->DjActivate();
                }
            },
            "");
    }
}

bool SoundSlotTheme::CheckSlLimit7() const {
    ThemeManager* stage = Stage();
    if (!stage) {
        return false;
    }
    // True once the limit is reached: if MaxActiveDjSlots were 7, 6 active slots would give false
    // and 7 would give true.
    return stage->ActiveSlotCount() > MaxActiveDjSlots - 1;
}

void SoundSlotTheme::ShakeGb() {
    SoundManager::Instance().PlayHapticSuccess();
    if (_shake.IsActive()) {
        return;  // a shake in progress already returns the slot to its place
    }
    _shake = engine::Tween::ShakePosition(GetTransform(), 1.0f, 6.0f, 40, 90.0f, false, true);
}

void SoundSlotTheme::DjActivate() {
    // The limit holds back only slots that are about to start; a slot that is already active still
    // reacts to taps when the stage is full.
    if (CheckSlLimit7() && !_isActive) {
        ShakeGb();
        return;
    }
    ThemeManager* stage = Stage();
    if (const auto on = stage ? stage->SprButtonUIOn(Id) : std::nullopt) {
        if (engine::UiImage* image = _imgDjSound.Get()) {
            image->SetSprite(*on);
        }
    }
    // A tap on an active slot does not empty it here. It only reports the Id, and what follows is
    // up to the listeners of ClickBtnIsActive.
    if (_isActive) {
        ClickBtnIsActive.Invoke(Id);
    } else {
        SetSound(Id, nullptr);
    }
}

// Fills an empty slot; a call on an occupied one is ignored, and that includes a slot whose old
// performer is still sliding out. The performer is stored in _currentSound before the mute step
// near the end, because Mute returns early without one.
void SoundSlotTheme::SetSound(int id, SoundButtonUI* buttonUI) {
    if (_currentSound) {
        return;
    }
    ThemeManager* stage = Stage();
    const engine::PrefabBuilder* prefab = stage ? stage->SoundBasePrefab(id) : nullptr;
    if (!prefab) {
        engine::Debug::LogError("SoundSlotTheme '" + GetGameObject().GetName() +
                                "': the stage has no performer template for sound " +
                                std::to_string(id));
        return;
    }
    // Raised before the spawn, so the failure branch below has to lower it again.
    _isActive = true;
    if (RecordAvailable) {
        RecordAvailable(true);
    }
    // DJ slots pass no button, so OnDelete has none to make available again.
    _currentSoundButtonUI =
        buttonUI ? engine::Ref<SoundButtonUI>(*buttonUI) : engine::Ref<SoundButtonUI>();
    _isMute = false;

    engine::Transform* parent = transSpawn ? transSpawn.Get() : &GetTransform();
    engine::GameObject& spawned = (*prefab)(parent);
    SoundBase* sound = spawned.GetComponent<SoundBase>();
    if (!sound) {
        engine::Debug::LogError("SoundSlotTheme: the performer template of sound " +
                                std::to_string(id) + " made an object without a SoundBase");
        // The spawned object is destroyed because no member refers to it yet and nothing would
        // remove it later.
        engine::Object::Destroy(spawned);
        _isActive = false;
        return;
    }
    _currentSound = *sound;
    if (sound->isLogEventRat) {
        if (AnalyticsManager* analytics = AnalyticsManager::instance.Get()) {
            analytics->LogEventInGame("select_sound_rat", "mode", IsDj() ? "DJ" : "Normal");
        }
    }
    if (engine::RectTransform* rect = sound->RectTransform()) {
        rect->SetAnchoredPosition({0.0f, 0.0f});
    }
    engine::Ref<SoundSlotTheme> self(*this);
    // Passes the performer's special-loop event on to this slot's own listeners, as long as the
    // slot is alive.
    sound->EventLoopSpecial = [self] {
        if (SoundSlotTheme* live = self.Get()) {
            live->EventStartLoop.Invoke();
        }
    };

    // In DJ mode the slot changes the stage's colours itself. In normal mode
    // SoundButtonUI::SetIconButton does that, and it returns early in any other mode.
    if (IsDj()) {
        if (stage->isThemeDoiMau) {
            if (BtnKeyChangeAllModeDJ) {
                stage->ChangeModeAtModeDoiMau(1);
            }
            if (BtnKeyChangeBgModeDJ) {
                stage->ChangeBg(true);
            }
        }
    } else {
        // A performer placed while the stage is recoloured takes the material that
        // ChangeMaterialSpine last stored, so it matches those already there.
        if (stage->IsChangingColor) {
            sound->ChangeColor(_valueMaterial);
        }
        Show(objButtonParent, true);
    }

    if (default3D) {
        ShowOf(default3D, false);
    } else if (!IsDj()) {
        ShowOf(rectVisualDefault, false);
        if (_visual2InThemeDoiMau) {
            // While this flag is set the second look is made transparent but stays active;
            // otherwise its object is switched off. OnDelete and ChangeVisualToVisual2 restore the
            // alpha to 1 when they show it.
            if (stage->IsPlayingBtnChangeBg) {
                SetAlpha(_imgVisual2InThemeDoiMau.Get(), 0.0f);
            } else {
                ShowOf(_visual2InThemeDoiMau, false);
            }
        }
    }

    // OnMute is a toggle; it mutes here because _isMute was cleared above. A sound placed while
    // another slot has muted the rest thus joins them silent.
    if (IsMuteAll) {
        OnMute();
    }
    if (!stage->IsPlaying()) {
        stage->StartLoop();
    }
    // The loading mark stays up until SetFillLoop finds that the performer has started, or until
    // OnDelete hides it.
    if (IsDj() && stage->AnySlotHoldsSound(this)) {
        Show(_gbLoading, true);
    }
}

// Must run before ReleasePerformer: UnMute and OnMuteOther return early without a performer, and
// the mute flags would outlive the sound. If this slot had muted the others, toggling that off
// lets them sound again.
void SoundSlotTheme::Detach() {
    if (SoundBase* sound = _currentSound.Get()) {
        sound->StopSound();
    }
    Show(objButtonParent, false);
    SetHighlight(false);
    if (_isMute) {
        OnMute();
    }
    if (_isMuteOthers) {
        OnMuteOther();
    }
}

void SoundSlotTheme::StopLoopIfEmpty() {
    ThemeManager* stage = Stage();
    if (!stage) {
        return;
    }
    // Callers release the performer first, so that this slot no longer counts as holding a sound.
    if (!stage->AnySlotHoldsSound()) {
        stage->StopLoop();
    }
}

// Empties the slot in one of three ways. DJ mode releases the performer at once; a 3D default look
// or a performer without a rectangle also skips the animation; otherwise the performer slides out,
// the default look slides in, and only then is the performer released.
void SoundSlotTheme::OnDelete() {
    _isActive = false;
    ThemeManager* stage = Stage();
    const bool recording = engine::PlayerPrefs::GetInt("IsRecording", 0) != 0;
    if (IsDj()) {
        Show(_gbRun, false);
        Show(_gbLoading, false);
        if (const auto off = stage ? stage->SprButtonUIOff(Id) : std::nullopt) {
            if (engine::UiImage* image = _imgDjSound.Get()) {
                image->SetSprite(*off);
            }
        }
        // The click of this deletion is left out while recording is on.
        if (!recording) {
            PlayClick();
        }
        Detach();
        // Nothing refers to a released DJ performer; destroying it keeps a long session from
        // piling up stopped performers.
        ReleasePerformer(true);
        StopLoopIfEmpty();
        TurnOnOffButtonParent(false);
        // Undoes the colour changes that SetSound made for this slot in DJ mode.
        if (stage && stage->isThemeDoiMau) {
            if (BtnKeyChangeAllModeDJ) {
                stage->ChangeModeAtModeDoiMau(0);
            }
            if (BtnKeyChangeBgModeDJ) {
                stage->ChangeBg(false);
            }
        }
        return;
    }

    if (!recording) {
        PlayClick();
    }
    // The default look that will slide back in. It is shown right away but placed at SlideOutY,
    // from where the second tween brings it to 0.
    engine::RectTransform* returning = nullptr;
    if (!default3D) {
        if (stage && stage->IsPlayingBtnChangeBg && _visual2InThemeDoiMau) {
            SetAlpha(_imgVisual2InThemeDoiMau.Get(), 1.0f);
            ShowOf(_visual2InThemeDoiMau, true);
            ShowOf(rectVisualDefault, false);
            returning = _visual2InThemeDoiMau.Get();
        } else {
            ShowOf(_visual2InThemeDoiMau, false);
            ShowOf(rectVisualDefault, true);
            returning = rectVisualDefault.Get();
        }
        if (returning) {
            returning->SetAnchoredPosition({0.0f, SlideOutY});
        }
    }
    Detach();

    SoundBase* sound = _currentSound.Get();
    // With no slide to wait for, everything is finished here, and a look already moved to
    // SlideOutY is put back at 0.
    if (default3D || !sound || !sound->RectTransform()) {
        if (SoundButtonUI* button = _currentSoundButtonUI.Get()) {
            button->SetIconButton(true);
        }
        ShowOf(default3D, true);
        if (returning) {
            returning->SetAnchoredPosition({0.0f, 0.0f});
        }
        ReleasePerformer(true);
        StopLoopIfEmpty();
        return;
    }
    engine::Ref<SoundSlotTheme> self(*this);
    engine::Ref<engine::RectTransform> back = returning
                                                  ? engine::Ref<engine::RectTransform>(*returning)
                                                  : engine::Ref<engine::RectTransform>();
    // _currentSound stays set through both slides, so SetSound refuses the slot and the stage loop
    // goes on until finish runs. If SlideSeconds were 0.2, the slot would be taken for about 0.4
    // seconds after the tap.
    engine::DOAnchorPosY(*sound->RectTransform(), SlideOutY, SlideSeconds).OnComplete([self, back] {
        SoundSlotTheme* live = self.Get();
        if (!live) {
            return;
        }
        // Runs after the last slide: the picker button becomes available again, then the performer
        // goes, then the loop is checked.
        auto finish = [self] {
            if (SoundSlotTheme* slot = self.Get()) {
                if (SoundButtonUI* button = slot->_currentSoundButtonUI.Get()) {
                    button->SetIconButton(true);
                }
                slot->ReleasePerformer(true);
                slot->StopLoopIfEmpty();
            }
        };
        // With no default look to bring back, the second slide is skipped.
        if (engine::RectTransform* rect = back.Get()) {
            engine::DOAnchorPosY(*rect, 0.0f, SlideSeconds).OnComplete(finish);
        } else {
            finish();
        }
    });
}

// The reference is dropped either way; with destroy false the performer's object is left alive.
void SoundSlotTheme::ReleasePerformer(bool destroy) {
    if (SoundBase* sound = _currentSound.Get(); sound && destroy) {
        engine::Object::Destroy(sound->GetGameObject());
    }
    _currentSound.Reset();
}

void SoundSlotTheme::OnMute() {
    PlayClick();
    if (_isMute) {
        UnMute();
    } else {
        Mute();
    }
    TurnOnOffButtonParent(false);
}

void SoundSlotTheme::Mute() {
    SoundBase* sound = _currentSound.Get();
    // Repeated calls change nothing, and an empty slot never becomes muted. OnMuteOther can
    // therefore call this on other slots without looking at their state.
    if (_isMute || !sound) {
        return;
    }
    _isMute = true;
    sound->MuteSound();
    SetPicture(imgMute, sprMuteOn);
    if (IsDj()) {
        Show(_gbMute, true);
    }
}

void SoundSlotTheme::UnMute() {
    SoundBase* sound = _currentSound.Get();
    if (!_isMute || !sound) {
        return;
    }
    _isMute = false;
    sound->UnmuteSound();
    SetPicture(imgMute, sprMuteOff);
    if (IsDj()) {
        Show(_gbMute, false);
    }
    if (ThemeManager* stage = Stage()) {
        // Once one slot sounds again, no other slot may still show that it has muted the rest, so
        // their flag and picture are cleared. The sounds of those slots are not touched.
        stage->ForEachOtherSlot(
            this, [](SoundSlotTheme& other) { other.SetActiveVisualMuteOther(false); });
    }
}

void SoundSlotTheme::OnMuteOther() {
    PlayClick();
    SoundBase* sound = _currentSound.Get();
    if (!sound) {
        return;
    }
    _isMuteOthers = !_isMuteOthers;
    // SetSound reads this flag, so it also decides whether sounds placed later start muted.
    IsMuteAll = _isMuteOthers;
    // A muted slot that silences the others becomes audible itself. Unlike UnMute, this leaves the
    // other slots alone, because the loop below sets them.
    if (_isMuteOthers && _isMute) {
        _isMute = false;
        SetPicture(imgMute, sprMuteOff);
        if (IsDj()) {
            Show(_gbMute, false);
        }
        sound->UnmuteSound();
    }
    ThemeManager* stage = Stage();
    if (stage) {
        // The lambda works from a copy because UnMute on another slot calls back and clears
        // _isMuteOthers on this one. That only happens when it is already false, so the picture
        // set below still matches.
        const bool muteOthers = _isMuteOthers;
        stage->ForEachOtherSlot(this, [muteOthers](SoundSlotTheme& other) {
            if (muteOthers) {
                other.Mute();
                // Takes the role away from a slot that had muted the others before, leaving this
                // one as the only slot that does.
                other.SetActiveVisualMuteOther(false);
            } else {
                other.UnMute();
            }
        });
    }
    SetPicture(imgMuteOther, _isMuteOthers ? sprMuteOtherOn : sprMuteOtherOff);
    TurnOnOffButtonParent(false);
}

// Sets the flag and the picture without muting or unmuting anything; the caller deals with the
// sounds.
void SoundSlotTheme::SetActiveVisualMuteOther(bool isActive) {
    _isMuteOthers = isActive;
    SetPicture(imgMuteOther, isActive ? sprMuteOtherOn : sprMuteOtherOff);
}

// A glow object replaces all other effects. Without one, those looks that exist change together,
// and the animator stands still while the slot is lit, so a later call with false is needed to set
// it moving again.
void SoundSlotTheme::SetHighlight(bool isHighLight) {
    if (engine::GameObject* glow = objHightLight.Get()) {
        glow->SetActive(isHighLight);
        return;
    }
    if (engine::Animator* anim = _anim.Get()) {
        anim->SetEnabled(!isHighLight);
    }
    if (engine::UiImage* image = imgDefault.Get()) {
        image->SetSprite(isHighLight ? sprHighligh : sprNormal);
    }
    // The skin is changed only once the spine has a skeleton to apply it to.
    if (Kivo::Runtime::SpineAnim* spine = defaulSpine.Get(); spine && spine->GetSkeleton()) {
        spine->SetSkin(isHighLight ? "0_white" : "0");
    }
    if (default3D) {
        if (engine::WorldRenderer* renderer = renderer3D.Get()) {
            renderer->GetMaterial().SetColor(isHighLight ? engine::Color{1, 1, 1, 1}
                                                         : engine::Color{0.5f, 0.5f, 0.5f, 1});
        }
    }
}

void SoundSlotTheme::SetFillLoop(float fill) {
    SoundBase* sound = _currentSound.Get();
    // Before the performer has started, progress is ignored: a fill of 0.4 changes nothing, while
    // 0 empties the bar.
    if (!sound || !sound->isStartSound) {
        // A reset still applies, so a slot emptied mid-loop does not keep its old fill.
        if (fill == 0.0f) {
            if (engine::UiImage* image = _imgFillLoop.Get()) {
                image->SetFillAmount(0.0f);
            }
        }
        return;
    }
    Show(_gbLoading, false);
    Show(_gbRun, true);
    if (engine::UiImage* image = _imgFillLoop.Get()) {
        image->SetFillAmount(fill);
    }
}

void SoundSlotTheme::TurnOnOffButtonParent(bool value) {
    if (IsDj()) {
        Show(objButtonParent, value);
    }
}

// The default look takes the given material in both cases. With Normal set, the second look and
// the performer go back to no override, and the stored material is cleared so that later
// performers start without one.
void SoundSlotTheme::ChangeMaterialSpine(std::shared_ptr<engine::Material> value, bool Normal) {
    if (engine::RectTransform* rect = rectVisualDefault.Get()) {
        if (auto* graphic = rect->GetGameObject().GetComponent<engine::SkeletonGraphic>()) {
            graphic->SetMaterial(value);
        }
    }
    SoundBase* sound = _currentSound.Get();
    if (Normal) {
        if (engine::UiImage* image = _imgVisual2InThemeDoiMau.Get()) {
            image->SetMaterial(nullptr);
        }
        if (sound) {
            sound->ChangeColor(nullptr);
        }
        _valueMaterial = nullptr;
    } else {
        if (engine::UiImage* image = _imgVisual2InThemeDoiMau.Get()) {
            image->SetMaterial(value);
        }
        if (sound) {
            sound->ChangeColor(value);
        }
        // Moved last, since the calls above still need the pointer.
        _valueMaterial = std::move(value);
    }
}

void SoundSlotTheme::ChangeVisualToVisual2(bool value) {
    if (!_visual2InThemeDoiMau) {
        return;
    }
    ThemeManager* stage = Stage();
    if (value) {
        // Only a visible default look is swapped; in a slot where a performer has hidden it, both
        // looks stay as they are.
        if (IsShown(rectVisualDefault)) {
            SetAlpha(_imgVisual2InThemeDoiMau.Get(), 1.0f);
            ShowOf(_visual2InThemeDoiMau, true);
            ShowOf(rectVisualDefault, false);
        }
        return;
    }
    if (stage && stage->IsPlayingBtnChangeBg) {
        SetAlpha(_imgVisual2InThemeDoiMau.Get(), 0.0f);
    } else {
        ShowOf(_visual2InThemeDoiMau, false);
    }
    // Outside DJ mode the button panel is shown while the slot is occupied, so a visible panel
    // keeps the default look from appearing behind the performer.
    if (!objButtonParent || !objButtonParent->ActiveSelf()) {
        ShowOf(rectVisualDefault, true);
    }
}
