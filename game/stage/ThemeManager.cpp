/*
 * Runs a stage's repeating loop and keeps the performers in its slots restarting on the audio
 * output's sample boundaries. StartLoop runs a tween across timeLoop and queues the sounds'
 * restarts for the end of the frame; when the tween completes, OnLoopComplete advances _clock and
 * calls StartLoop again, until StopLoop ends the cycle. Between those starts, Update keeps the
 * clock in step with the audio output and hands the coming boundary to the sounds early. The same
 * slots and buttons also serve the tutorial, the colour and background looks and DJ mode, while a
 * separate timer offers ad breaks.
 */
#include "game/stage/ThemeManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Debug.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/time/Time.h"
#include "engine/tween/Tween.h"
#include "game/ads/AdsManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/runtime/DelayedActionExtensions.h"
#include "game/runtime/KivoPanel.h"
#include "game/stage/LoopFillView.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundSlotTheme.h"

namespace {

// Read afresh on each call, while Start wires the slots for one mode only, so the mode has to be
// set before the stage starts.
bool IsDj() {
    return UserData::ModeCurrentPlay == ModePlay::Dj;
}

}  // namespace

void ThemeManager::Start() {
    // The list is static, so the buttons share it and a stage that starts later replaces it.
    SoundButtonUI::UiImagesToCheckOverlap = slots;
    SetGamePanelFill(0.0f);
    LoopProgress(0.0f);

    for (std::size_t i = 0; i < soundButtonUIs.size(); ++i) {
        SoundButtonUI* button = soundButtonUIs[i].Get();
        if (!button) {
            continue;
        }
        // A sprite list shorter than the button list gives an empty sprite instead of an
        // out-of-range read; the button still gets its index as its id.
        const engine::Sprite on = i < sprButtonUIOns.size() ? sprButtonUIOns[i] : engine::Sprite{};
        const engine::Sprite off =
            i < sprButtonUIOffs.size() ? sprButtonUIOffs[i] : engine::Sprite{};
        button->SetData(static_cast<int>(i), on, off);
    }

    if (_tutorial) {
        const Row* special = SpecialTutorialRow();
        // A stage with its own tutorial row goes by that row's saved key, where 0 or a missing key
        // means it has yet to run; the general "tutorial done" flag counts only when there is no
        // such row.
        const bool runs = special ? engine::PlayerPrefs::GetInt(special->key, 0) == 0
                                  : !UserData::IsDoneTutorial();
        if (runs) {
            const int target = TutorialTarget();
            // Leaves only the target button usable; SetActiveButton later turns on the others. DJ
            // mode locks the buttons too but shows no tutorial object or hint.
            for (std::size_t i = 0; i < soundButtonUIs.size(); ++i) {
                SoundButtonUI* button = soundButtonUIs[i].Get();
                if (button && static_cast<int>(i) != target) {
                    button->SetActiveButton(false);
                }
            }
            if (!IsDj()) {
                SetActiveTutorial(true);
            }
        }
    }

    ShowInterAds();

    if (IsDj()) {
        engine::Ref<ThemeManager> self(*this);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SoundSlotTheme* slot = slots[i].Get();
            if (!slot) {
                continue;
            }
            slot->Id = static_cast<int>(i);
            // Holds a Ref and tests it at the call, since the event belongs to the slot and could
            // fire when the stage is gone.
            slot->ClickBtnIsActive.AddListener([self](int index) {
                if (ThemeManager* live = self.Get()) {
                    live->ProcessingClickSlot(index);
                }
            });
            if (engine::UiImage* image = slot->_imgDjSound.Get();
                image && i < sprButtonUIOffs.size()) {
                image->SetSprite(sprButtonUIOffs[i]);
            }
        }
    } else {
        // Puts a colour-changing stage into its normal look (0); on other stages the call returns
        // at once.
        ChangeModeAtModeDoiMau(0);
    }
}

void ThemeManager::OnDestroy() {
    // Both timers are killed here, and their callbacks also test their Ref to the stage before
    // using it.
    _tweenLoop.Kill();
    _tweenShowInter.Kill();
}

std::int64_t ThemeManager::CurrentBoundarySample() const {
    // -1 stands for "no boundary" while the loop is stopped.
    return _isPlaying ? _clock.CurrentBoundarySample() : -1;
}

void ThemeManager::Update() {
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // Without an audio engine there is no output to follow, but the loop goes on, because the
    // tween alone drives OnLoopComplete.
    if (!_isPlaying || !audio) {
        return;
    }
    // Kept from before Follow so that a moved origin can be detected afterwards. A clock still
    // pending is left out of that check, as SettleLoopOrigin has yet to fix its origin.
    const double originGame = _clock.OriginGame();
    const double now = engine::Time::TimeSinceStart();
    _clock.Follow(now, audio->OutputSampleNow(), engine::Time::TimeScale() != 1.0f);
    if (_clock.OriginGame() != originGame && !_clock.IsPending()) {
        // The sound's boundaries held and game time moved against them: the timer follows.
        RunLoop(std::clamp(_clock.SecondsIntoLoop(now), -static_cast<double>(timeLoop),
                           static_cast<double>(timeLoop)));
    }
    HandOverNextBoundary();
}

// Runs in each playing frame and sends the next boundary to the sounds once it lies within the
// lead, so that the restart does not depend on which frame the timer ends in.
void ThemeManager::HandOverNextBoundary() {
    engine::AudioEngine* audio = engine::AudioEngine::TryCurrent();
    // While game time stands still the boundary does not come nearer (the origin follows the
    // output), and performers may be paused: nothing is sent until it moves again.
    if (!audio || engine::Time::TimeScale() <= 0.0f) {
        return;
    }
    const std::int64_t next = _clock.NextBoundarySample();
    // The lead in samples, to compare with sample positions: a lead of 0.1 s at 48000 samples per
    // second would be 4800.
    const auto lead = std::llround(LoopClock::HandOverLeadSeconds * audio->OutputSampleRate());
    // A voice holds one pending start: the next boundary waits until the output has passed
    // the current one (on loops shorter than the lead that is later than the lead).
    if (next < 0 || next - audio->OutputSampleNow() > lead ||
        audio->RenderedFrames() <= _clock.CurrentBoundarySample()) {
        return;
    }
    // The loop start will choose the same: a two-state theme changes state at every start.
    const bool twoState = isThemeJingleBell || isThemeMarble;
    // Has to match the flip in OnLoopComplete, which happens only when the loop ends: with
    // currentState at 1, the boundary ahead belongs to state 0.
    const int state = twoState ? (currentState + 1) % 2 : currentState;
    // Jingle is tested before marble, as in StartLoop, so both paths choose the same kind of
    // restart if both flags are set.
    const SoundBase::RestartKind kind = isThemeJingleBell ? SoundBase::RestartKind::TwoState
                                        : isThemeMarble   ? SoundBase::RestartKind::TwoStateHalfClip
                                                          : SoundBase::RestartKind::Plain;
    // Every frame up to the loop start, so a sound placed meanwhile joins this boundary too.
    for (const auto& slotRef : slots) {
        SoundSlotTheme* slot = slotRef.Get();
        // A slot can still hold a sound when it is no longer active, for instance while sliding it
        // away; such a sound gets no restart.
        if (slot && slot->IsActive() && slot->CurrentSound()) {
            slot->CurrentSound()->HandOverRestart(kind, state, next);
        }
    }
    _handedOver = next;
}

int ThemeManager::ActiveSlotCount() const {
    int active = 0;
    for (const auto& slot : slots) {
        if (slot && slot->IsActive()) {
            ++active;
        }
    }
    return active;
}

// Looks at held sounds, not at IsActive, so a performer still sliding away counts. A null except
// leaves out no slot.
bool ThemeManager::AnySlotHoldsSound(const SoundSlotTheme* except) const {
    for (const auto& slot : slots) {
        if (slot && slot.Get() != except && slot->CurrentSound()) {
            return true;
        }
    }
    return false;
}

// The comparisons are strict, so rectangles that merely touch do not overlap: a slot from x 0 to
// 100 and an icon starting at x 100 fail on 100 > 100.
bool ThemeManager::Overlaps(const engine::Rect& slot, const engine::Rect& icon) {
    return slot.y < icon.y + icon.height && slot.y + slot.height > icon.y &&
           slot.x < icon.x + icon.width && slot.x + slot.width > icon.x;
}

// The first overlapping slot in list order wins, not the one covered most. The icon must be in
// world coordinates, like the corners it is compared with.
SoundSlotTheme* ThemeManager::SlotUnder(const std::vector<engine::Ref<SoundSlotTheme>>& candidates,
                                        const engine::Rect& icon) {
    for (const auto& ref : candidates) {
        SoundSlotTheme* slot = ref.Get();
        if (!slot || !slot->rectSlot) {
            continue;
        }
        // Two opposite corners make the rectangle: (10, 20) and (110, 70) give width 100 and
        // height 50. This fits the slot only while it is not rotated.
        const auto corners = slot->rectSlot->GetWorldCorners();
        const engine::Rect area{corners[0].x, corners[0].y, corners[2].x - corners[0].x,
                                corners[2].y - corners[0].y};
        if (Overlaps(area, icon)) {
            return slot;
        }
    }
    return nullptr;
}

// nullopt means that the id has no entry; an entry that exists is returned even when its sprite is
// empty.
std::optional<engine::Sprite> ThemeManager::SprButtonUIOn(int id) const {
    if (id < 0 || id >= static_cast<int>(sprButtonUIOns.size())) {
        return std::nullopt;
    }
    return sprButtonUIOns[static_cast<std::size_t>(id)];
}

std::optional<engine::Sprite> ThemeManager::SprButtonUIOff(int id) const {
    if (id < 0 || id >= static_cast<int>(sprButtonUIOffs.size())) {
        return std::nullopt;
    }
    return sprButtonUIOffs[static_cast<std::size_t>(id)];
}

// Gives null for an id out of range or an entry without a builder. The pointer leads into
// soundBasePrefabs, so it must not be kept across a change to that list.
const engine::PrefabBuilder* ThemeManager::SoundBasePrefab(int id) const {
    if (id < 0 || id >= static_cast<int>(soundBasePrefabs.size()) ||
        !soundBasePrefabs[static_cast<std::size_t>(id)]) {
        return nullptr;
    }
    return &soundBasePrefabs[static_cast<std::size_t>(id)];
}

// The action runs during the walk over slots, so it must not add or remove entries. A null except
// visits every live slot.
void ThemeManager::ForEachOtherSlot(const SoundSlotTheme* except,
                                    const std::function<void(SoundSlotTheme&)>& action) const {
    for (const auto& slot : slots) {
        if (SoundSlotTheme* live = slot.Get(); live && live != except) {
            action(*live);
        }
    }
}

// Serves both a fresh start and the next round of a running loop; only the fresh start resets the
// clock, while a continuing one keeps the boundaries already counted.
void ThemeManager::StartLoop() {
    const bool continuing = _isPlaying && _clock.IsRunning();
    _isPlaying = true;
    _everStarted = true;
    const double now = engine::Time::TimeSinceStart();
    // Stays 0 for a fresh start. In a continuing loop, a timer that ended 0.01 s early gives
    // -0.01, and one that ended 0.01 s late gives 0.01.
    double startValue = 0.0;
    if (!continuing) {
        // Where this loop begins is known once the timer has moved: a timer made before this
        // frame's tween pass moves by the whole frame, one made after it (or between frames)
        // first moves in the next frame. The end-of-frame restarts settle it.
        _clock.Begin();
        _handedOver = -1;
    } else {
        // The timer of this loop starts where the boundary lies, not where the frame fell (a
        // little before it when the timer ended early), so the timer never drifts from the sound.
        startValue = std::clamp(_clock.SecondsIntoLoop(now), -static_cast<double>(timeLoop),
                                static_cast<double>(timeLoop));
    }
    // The tween must exist before the frame ends, because SettleLoopOrigin reads its elapsed time.
    RunLoop(startValue);

    engine::Ref<ThemeManager> self(*this);
    // The loop index, theme flags and state are taken now, so the delayed restarts use the values
    // of this loop even if the members change before they run.
    const std::int64_t index = _clock.LoopIndex();
    const bool jingle = isThemeJingleBell;
    const bool marble = isThemeMarble;
    const int state = currentState;
    // Queued ahead of the sound restarts, which need the boundary sample that this step settles.
    Kivo::Runtime::DelayedActionExtensions::ActionWaitForEndOfFrame(*this, [self] {
        if (ThemeManager* live = self.Get()) {
            live->SettleLoopOrigin();
        }
    });
    for (const auto& slotRef : slots) {
        SoundSlotTheme* slot = slotRef.Get();
        // Remembers which sound the slot held at the loop start. If the slot holds another by the
        // end of the frame, the comparison below fails and this restart is dropped; an empty slot
        // ends at the null test.
        engine::Ref<SoundBase> captured;
        if (slot && slot->CurrentSound()) {
            captured = *slot->CurrentSound();
        }
        Kivo::Runtime::DelayedActionExtensions::ActionWaitForEndOfFrame(
            *this, [self, slotRef, captured, index, jingle, marble, state] {
                SoundBase* sound = captured.Get();
                ThemeManager* live = self.Get();
                SoundSlotTheme* owner = slotRef.Get();
                // A performer whose sound was removed meanwhile (its slot is sliding it away or
                // has let it go) stays silent.
                if (!sound || !live || !owner || !owner->IsActive() ||
                    owner->CurrentSound() != sound) {
                    return;
                }
                // Set before the play call, so the start sample is already in place when the sound
                // is told to play.
                sound->SetScheduledStart(live->_clock.BoundarySample(index));
                if (jingle) {
                    sound->PlaySoundLoop(state);
                } else if (marble) {
                    sound->PlaySoundLoop_Marble(state);
                } else {
                    sound->PlaySoundLoop();
                }
            });
    }
}

// Fixes the origin of a fresh loop once the tween has had its chance to move in this frame. For a
// continuing loop the clock is not pending and nothing changes.
void ThemeManager::SettleLoopOrigin() {
    if (!_clock.IsPending()) {
        return;
    }
    // Counts back from now by what the timer has run: at 12.50 s with 0.02 s elapsed, the loop
    // began at 12.48 s.
    const double originGame =
        engine::Time::TimeSinceStart() - static_cast<double>(_tweenLoop.Elapsed());
    if (engine::AudioEngine* audio = engine::AudioEngine::TryCurrent()) {
        _clock.Resolve(originGame, audio->OutputSampleAt(originGame), timeLoop,
                       audio->OutputSampleRate());
    } else {
        // Without audio the clock still gets its game-time origin, with -1 for the sample and 0
        // for the rate.
        _clock.Resolve(originGame, -1, timeLoop, 0);
    }
}

// Replaces the loop timer with one that runs from startValue to timeLoop. The old one is killed
// first, as two live timers would each complete and start a loop.
void ThemeManager::RunLoop(double startValue) {
    _tweenLoop.Kill();
    const float loop = timeLoop;
    // The time left, less a small lead so that the timer ends just before the boundary. With a
    // loop of 8 s and a start of 3 the tween lasts 5 s minus the lead; a start past the end gives
    // 0, never a negative duration.
    const auto duration = static_cast<float>(
        std::max(0.0, static_cast<double>(loop) - startValue - TimerLeadSeconds));
    engine::Ref<ThemeManager> self(*this);
    _tweenLoop = engine::Tween::Value<float>(static_cast<float>(startValue), loop, duration,
                                             [self, loop](float v) {
                                                 ThemeManager* live = self.Get();
                                                 // A loop length of zero or less would make the
                                                 // division below meaningless, so the fill is left as
                                                 // it is.
                                                 if (!live || loop <= 0.0f) {
                                                     return;
                                                 }
                                                 // A start before the boundary gives negative values,
                                                 // shown as an empty fill until the boundary is
                                                 // reached; 2 s into an 8 s loop gives 0.25.
                                                 const float fill = std::max(0.0f, v) / loop;
                                                 live->SetGamePanelFill(fill);
                                                 live->LoopProgress(fill);
                                             })
                     .SetEase(engine::Ease::Linear)
                     .SetTarget(*this)
                     .OnComplete([self] {
                         if (ThemeManager* live = self.Get()) {
                             // This leads to StartLoop and RunLoop, so _tweenLoop is killed and
                             // replaced from within its own completion callback.
                             live->OnLoopComplete();
                         }
                     });
}

// The order matters: StartLoop captures currentState and reads the position from the clock, so
// both must already belong to the new loop.
void ThemeManager::OnLoopComplete() {
    if (isThemeJingleBell || isThemeMarble) {
        currentState = (currentState + 1) % 2;
    } else {
        ++count;
    }
    _clock.Advance(engine::Time::TimeSinceStart());
    StartLoop();
}

// Stops the timer and clock and empties the fills, but does not touch the sounds themselves.
// currentState is kept, so a two-state theme resumes with the state it had.
void ThemeManager::StopLoop() {
    if (!_everStarted) {
        return;
    }
    _tweenLoop.Kill();
    _isPlaying = false;
    _clock.Stop();
    _handedOver = -1;
    SetGamePanelFill(0.0f);
    LoopProgress(0.0f);
}

void ThemeManager::SetGamePanelFill(float fill) {
    // Found once through the panel registry: a search of the scene every frame costs more than
    // the rest of the stage's frame together.
    auto* view = dynamic_cast<LoopFillView*>(_gamePanel.Get());
    // The cached panel is used while it lives; once it is gone, or if none was found, the next
    // call searches the registry again.
    if (!view) {
        for (const auto& ref : Kivo::Runtime::KivoPanel::RegisteredPanels()) {
            if (auto* found = dynamic_cast<LoopFillView*>(ref.Get())) {
                view = found;
                _gamePanel = ref;
                break;
            }
        }
    }
    if (view) {
        view->SetFillLoop(fill);
    }
}

// Only DJ slots show the loop's progress on themselves; in other modes their fill is left alone.
void ThemeManager::LoopProgress(float fill) {
    if (!IsDj()) {
        return;
    }
    for (const auto& slot : slots) {
        if (SoundSlotTheme* live = slot.Get()) {
            live->SetFillLoop(fill);
        }
    }
}

// Reaches only the sounds held at this moment. The volume is not stored here, so a sound placed
// later does not get it from this call.
void ThemeManager::SetVolumeSound(float volume) {
    for (const auto& slot : slots) {
        if (SoundSlotTheme* live = slot.Get(); live && live->CurrentSound()) {
            live->CurrentSound()->SetVolume(volume);
        }
    }
}

const ThemeManager::Row* ThemeManager::SpecialTutorialRow() const {
    // Static rows let the function hand out pointers that stay valid after it returns. Each pairs
    // a saved key with the index of the button the tutorial points to.
    static const Row Dau{"TutorialModeDauDai", 6};
    static const Row Marble{"TutorialModeMarble", 9};
    static const Row ThreeD{"TutorialMode3D", 7};
    if (SpecialTutorial) {
        return &Dau;
    }
    if (SpecialTutorialMarble) {
        return &Marble;
    }
    if (SpecialTutorial3D) {
        return &ThreeD;
    }
    return nullptr;
}

int ThemeManager::TutorialTarget() const {
    const Row* special = SpecialTutorialRow();
    // A stage without its own row teaches with the first button.
    return special ? special->target : 0;
}

// Undoes the lock from Start. The tutorial's target is passed over because it was never turned
// off, so the indexes here have to agree with those in SpecialTutorialRow and TutorialTarget.
void ThemeManager::SetActiveButton(bool) {
    int skip = -1;
    bool fromOne = false;
    if (SpecialTutorial3D) {
        skip = 7;
    } else if (SpecialTutorial) {
        skip = 6;
    } else if (SpecialTutorialMarble) {
        skip = 9;
    } else {
        fromOne = true;
    }
    for (std::size_t i = 0; i < soundButtonUIs.size(); ++i) {
        SoundButtonUI* button = soundButtonUIs[i].Get();
        if (!button || static_cast<int>(i) == skip || (fromOne && i == 0)) {
            continue;
        }
        button->SetActiveButton(true);
    }
}

void ThemeManager::SetActiveTutorial(bool isActive) {
    if (engine::GameObject* tutorial = _tutorial.Get()) {
        tutorial->SetActive(isActive);
    }
    const auto target = static_cast<std::size_t>(TutorialTarget());
    if (target < soundButtonUIs.size()) {
        if (SoundButtonUI* button = soundButtonUIs[target].Get()) {
            // The hint needs both the request and a tutorial object; turning the tutorial off
            // clears the hint either way.
            button->SetHinted(isActive && _tutorial);
        }
    }
}

// Without a holder the canvas is not stored and the error names the stage. A null canvas is
// allowed and clears the stored one.
void ThemeManager::SetCanvasNativeAds(engine::Canvas* canvas) {
    if (!nativeAdHolder) {
        engine::Debug::LogError("ThemeManager '" + GetGameObject().GetName() +
                                "' has no native-ad view to give a canvas; every normal-mode "
                                "stage needs one");
        return;
    }
    _canvasNativeAds =
        canvas ? engine::Ref<engine::Canvas>(*canvas) : engine::Ref<engine::Canvas>();
}

void ThemeManager::SetActiveNative(bool isActive) {
    if (Kivo::Runtime::NativeAdHolder* holder = nativeAdHolder.Get()) {
        holder->GetGameObject().SetActive(isActive);
        // Changed only together with a real holder, so the flag does not claim an ad view is shown
        // on a stage that has none.
        _nativeShown = isActive;
    }
}

void ThemeManager::ChangeModeAtModeDoiMau(int value) {
    // 0 is the normal look and 1 the beat look; other values, and stages without this theme,
    // change nothing.
    if (!isThemeDoiMau || (value != 0 && value != 1)) {
        return;
    }
    const bool beat = value == 1;
    if (engine::GameObject* look = _beatMode.Get()) {
        look->SetActive(beat);
    }
    if (engine::GameObject* look = _normalMode.Get()) {
        look->SetActive(!beat);
    }
    ChangeColorOfButtonUiSound(!beat);
    // DJ mode changes the look but leaves IsChangingColor as it was.
    if (!IsDj()) {
        IsChangingColor = beat;
    }
}

void ThemeManager::ChangeColorOfButtonUiSound(bool ModeNormal) {
    // Neighbours alternate: indexes 0, 2, 4 take _mat1 and 1, 3, 5 take _mat2.
    auto materialAt = [this](std::size_t i) { return i % 2 == 0 ? _mat1 : _mat2; };
    if (IsDj()) {
        for (std::size_t i = 0; i < slots.size(); ++i) {
            SoundSlotTheme* slot = slots[i].Get();
            if (!slot) {
                continue;
            }
            // In DJ mode the image on the slot's own object carries the colour, and neither the
            // sound buttons nor the characters are touched.
            if (auto* image = slot->GetGameObject().GetComponent<engine::UiImage>()) {
                image->SetMaterial(ModeNormal ? nullptr : materialAt(i));
            }
        }
        return;
    }
    for (std::size_t i = 0; i < soundButtonUIs.size(); ++i) {
        if (SoundButtonUI* button = soundButtonUIs[i].Get(); button && button->imgIcon) {
            button->imgIcon->SetMaterial(ModeNormal ? nullptr : materialAt(i));
        }
    }
    for (std::size_t i = 0; i < slots.size(); ++i) {
        if (SoundSlotTheme* slot = slots[i].Get()) {
            // Characters return to _mat3 in the normal look, whereas button icons have their
            // material cleared. The flag tells the slot which of the two cases it is given.
            if (ModeNormal) {
                slot->ChangeMaterialSpine(_mat3, true);
            } else {
                slot->ChangeMaterialSpine(materialAt(i), false);
            }
        }
    }
}

void ThemeManager::ChangeBg(bool On) {
    if (!isThemeDoiMau) {
        return;
    }
    if (engine::GameObject* background = _newBackgroundAtNormalMode.Get()) {
        background->SetActive(On);
    }
}

void ThemeManager::TurnOnVisual02(bool value) {
    IsPlayingBtnChangeBg = value;
    for (const auto& slot : slots) {
        if (SoundSlotTheme* live = slot.Get()) {
            live->ChangeVisualToVisual2(value);
        }
    }
}

// Opens the controls of the clicked slot and closes those of the others, so at most one set is
// open. An index that matches no slot closes them all.
void ThemeManager::ProcessingClickSlot(int index) {
    for (std::size_t p = 0; p < slots.size(); ++p) {
        if (SoundSlotTheme* slot = slots[p].Get()) {
            slot->TurnOnOffButtonParent(static_cast<int>(p) == index);
        }
    }
}

// Makes one ad-break offer and then arms itself again. The interval is read anew in each round, so
// a changed configuration takes effect from the next wait.
void ThemeManager::ShowInterAds() {
    int seconds = 25;
    if (RemoteConfigControl* config = RemoteConfigControl::instance.Get()) {
        seconds = config->inter_ad_capping_time;
    } else {
        engine::Debug::LogWarning(
            "ThemeManager: no remote configuration; the ad-break offer uses 25 s");
    }
    engine::Ref<ThemeManager> self(*this);
    _tweenShowInter = engine::Tween::DelayedCall(static_cast<float>(seconds), [self] {
                          ThemeManager* live = self.Get();
                          if (!live) {
                              return;
                          }
                          // The delay alone is not enough: the offer also waits until an ads
                          // manager exists and reports its interval as done.
                          Kivo::Runtime::DelayedActionExtensions::ActionWaitUntil(
                              *live,
                              [] {
                                  AdsManager* ads = AdsManager::instance.Get();
                                  return ads && ads->doneAdsInterval;
                              },
                              [self] {
                                  ThemeManager* stage = self.Get();
                                  if (!stage) {
                                      return;
                                  }
                                  AdsManager* ads = AdsManager::instance.Get();
                                  if (ads && !ads->isDebug && ads->CheckLoadSDK()) {
                                      Kivo::Runtime::KivoPanel::GetPanel("PanelArtBreak").Show();
                                  }
                                  // Stands outside the condition, so the cycle goes on even when
                                  // debug mode or the SDK check kept the panel from showing.
                                  stage->ShowInterAds();
                              });
                      }).SetTarget(*this);
}
