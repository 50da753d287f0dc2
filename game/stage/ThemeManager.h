#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/core/Ref.h"
#include "engine/core/Resources.h"
#include "engine/render/Sprite.h"
#include "engine/tween/TweenHandle.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Material.h"
#include "game/runtime/KivoPanel.h"
#include "game/runtime/NativeAdHolder.h"
#include "game/runtime/Singleton.h"
#include "game/stage/LoopClock.h"

class SoundSlotTheme;
class SoundButtonUI;

// The root of one theme's stage and its loop. The loop timer runs on game time and drives the
// fills, counters and two-state changes; the performers' restarts are scheduled plays on the
// output sample of the loop boundary (LoopClock). Their audio goes to the mixer
// LoopClock::HandOverLeadSeconds ahead of the boundary, with the clip the loop start will
// choose, so a main thread that runs late still lands them on the sample; the loop start itself
// (counter, state, animations, fills) happens with the timer as before. Performer templates are
// prefab builders (each call makes a new object with a SoundBase on it). Main thread only;
// times in seconds.
class ThemeManager : public Kivo::Runtime::Singleton<ThemeManager> {
  public:
    // Authored.
    engine::Ref<engine::GameObject> _tutorial;
    std::vector<engine::Ref<SoundSlotTheme>> slots;
    std::vector<engine::PrefabBuilder> soundBasePrefabs;
    std::vector<engine::Ref<SoundButtonUI>> soundButtonUIs;
    std::vector<engine::Sprite> sprButtonUIOns;
    std::vector<engine::Sprite> sprButtonUIOffs;
    float timeLoop = 2.0f;
    engine::Ref<Kivo::Runtime::NativeAdHolder> nativeAdHolder;
    bool isThemeJingleBell = false;
    bool isThemeMarble = false;
    bool isThemeDoiMau = false;
    engine::Ref<engine::GameObject> _normalMode;
    engine::Ref<engine::GameObject> _beatMode;
    engine::Ref<engine::GameObject> _newBackgroundAtNormalMode;
    std::shared_ptr<engine::Material> _mat1;
    std::shared_ptr<engine::Material> _mat2;
    std::shared_ptr<engine::Material> _mat3;
    bool SpecialTutorial = false;
    bool SpecialTutorialMarble = false;
    bool SpecialTutorial3D = false;

    // Run time.
    int count = 0;
    int currentState = 0;
    bool IsPlayingBtnChangeBg = false;
    bool IsChangingColor = false;

    // A loop timer ends this much before the boundary, so that float rounding of the timer can
    // never make a restart late (a restart scheduled ahead keeps the old clip sounding until it
    // begins; a late one would lose its first samples).
    static constexpr double TimerLeadSeconds = 0.002;
    // Drift between game time and the audio output above this re-anchors the loop origin.
    static constexpr double ReanchorToleranceSeconds = LoopClock::ReanchorToleranceSeconds;

    [[nodiscard]] bool IsPlaying() const { return _isPlaying; }
    [[nodiscard]] int LoopCounter() const { return count; }
    [[nodiscard]] const std::vector<engine::PrefabBuilder>& SoundBasePrefabs() const {
        return soundBasePrefabs;
    }
    [[nodiscard]] const std::vector<engine::Ref<SoundSlotTheme>>& SoundSlots() const {
        return slots;
    }
    [[nodiscard]] const std::vector<engine::Sprite>& SprButtonUIOns() const {
        return sprButtonUIOns;
    }
    [[nodiscard]] const std::vector<engine::Sprite>& SprButtonUIOffs() const {
        return sprButtonUIOffs;
    }

    // Questions the slots and buttons ask instead of walking the lists above.
    // Slots that are switched on (holding a sound or taking one).
    [[nodiscard]] int ActiveSlotCount() const;
    // Whether any slot holds a sound; `except` is left out when given.
    [[nodiscard]] bool AnySlotHoldsSound(const SoundSlotTheme* except = nullptr) const;
    // The first of `candidates` whose rectangle strictly overlaps `icon` (world units), or
    // nullptr: where a dropped icon lands.
    [[nodiscard]] static SoundSlotTheme* SlotUnder(
        const std::vector<engine::Ref<SoundSlotTheme>>& candidates, const engine::Rect& icon);
    // Strict overlap: rectangles that only touch do not overlap.
    [[nodiscard]] static bool Overlaps(const engine::Rect& slot, const engine::Rect& icon);
    // The on/off icon of sound `id`; nullopt when the theme has none.
    [[nodiscard]] std::optional<engine::Sprite> SprButtonUIOn(int id) const;
    [[nodiscard]] std::optional<engine::Sprite> SprButtonUIOff(int id) const;
    // The performer template of sound `id`, or nullptr when there is none.
    [[nodiscard]] const engine::PrefabBuilder* SoundBasePrefab(int id) const;
    // Calls `action` on every live slot but `except`.
    void ForEachOtherSlot(const SoundSlotTheme* except,
                          const std::function<void(SoundSlotTheme&)>& action) const;

    void StartLoop();
    void StopLoop();
    void SetVolumeSound(float volume);
    void SetActiveButton(bool isActive);
    // Shows or hides the first-play hint, lighting up the sound it points at while it shows.
    void SetActiveTutorial(bool isActive);
    // The picker button the first-play hint points at.
    [[nodiscard]] int TutorialTarget() const;
    void SetCanvasNativeAds(engine::Canvas* canvas);
    void SetActiveNative(bool isActive);
    void ChangeModeAtModeDoiMau(int value);
    void ChangeBg(bool On);
    void TurnOnVisual02(bool value);
    void ProcessingClickSlot(int index);
    void ShowInterAds();

    // Sample-exact loop bookkeeping (output samples of the current AudioEngine).
    [[nodiscard]] std::int64_t LoopSamples() const { return _clock.LoopSamples(); }
    [[nodiscard]] std::int64_t LoopOriginSample() const { return _clock.OriginSample(); }
    // Boundary of the loop that is running now (its first sample); -1 when idle.
    [[nodiscard]] std::int64_t CurrentBoundarySample() const;
    [[nodiscard]] std::int64_t LoopIndex() const { return _clock.LoopIndex(); }
    // The boundary whose restarts have gone to the mixer ahead of the loop start; -1: none yet.
    [[nodiscard]] std::int64_t HandedOverBoundarySample() const { return _handedOver; }
    [[nodiscard]] const LoopClock& Clock() const { return _clock; }
    [[nodiscard]] engine::Canvas* CanvasNativeAds() const { return _canvasNativeAds.Get(); }
    [[nodiscard]] bool IsNativeShown() const { return _nativeShown; }

  protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // A special first-play hint: its preference key and the button it points at.
    struct Row {
        const char* key;
        int target;
    };
    [[nodiscard]] const Row* SpecialTutorialRow() const;

    void RunLoop(double startValue);
    void SettleLoopOrigin();
    void HandOverNextBoundary();
    void OnLoopComplete();
    void LoopProgress(float fill);
    void ChangeColorOfButtonUiSound(bool ModeNormal);
    void SetGamePanelFill(float fill);

    engine::TweenHandle _tweenLoop;
    engine::TweenHandle _tweenShowInter;
    bool _isPlaying = false;
    bool _everStarted = false;

    LoopClock _clock;
    std::int64_t _handedOver = -1;

    // The screen showing the loop fill (a LoopFillView), once found.
    engine::Ref<Kivo::Runtime::KivoPanel> _gamePanel;
    engine::Ref<engine::Canvas> _canvasNativeAds;
    bool _nativeShown = true;
};
