#pragma once

#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/render/Sprite.h"

// A small development stage built in code: a row of slots, a picker bar and performers whose
// clips are synthesized clicks and short tone bursts, for the stage tests and benchmarks. Not a
// real theme. Names are stable so that tests can address them:
// "<name>/Slots/Slot<i>" (with "Controls/Mute", "Controls/Solo", "Controls/Delete"),
// "<name>/Bar/Sound<i>/Icon", "<name>/Tutorial". Main thread only.
namespace FixtureStage {

// Resource paths of the registered development stages (normal mode and DJ mode).
inline constexpr const char* ResourcePath = "Stages/Fixture";
inline constexpr const char* ResourcePathDj = "Stages/FixtureDj";

// The fixture's pictures are untextured sprites told apart by rect.x: MarkOn + k is sound k's
// on-look, MarkOff + k its off-look.
inline constexpr float MarkOn = 100.0f;
inline constexpr float MarkOff = 200.0f;
inline constexpr float MarkSlotNormal = 1.0f;
inline constexpr float MarkSlotHighlight = 2.0f;
inline constexpr float MarkMuteOn = 3.0f;
inline constexpr float MarkMuteOff = 4.0f;
inline constexpr float MarkSoloOn = 5.0f;
inline constexpr float MarkSoloOff = 6.0f;
[[nodiscard]] engine::Sprite MarkSprite(float mark, float width, float height);

struct Performer {
    std::vector<engine::AudioClipPtr> clips;
    std::vector<std::string> animationNames;  // parallel to clips (or two for two-state themes)
    bool isLoopSpecial = false;
    float timeExit = 0.0f;
    bool isHasEvent = false;
    bool isLogEventRat = false;
};

struct Setup {
    std::string name = "Stage";
    int slotCount = 4;
    float timeLoop = 0.5f;
    std::vector<Performer> performers;  // one per sound id; empty: DefaultPerformers
    std::vector<int> lockableSlots;     // normal mode: these slots carry the ad badge
    bool withTutorial = false;
    bool isThemeJingleBell = false;
    bool isThemeMarble = false;
    bool isThemeDoiMau = false;
    int changeAllSound = -1;  // picker button (normal) or slot (DJ) marked as the change-all sound
    int changeBgSound = -1;
    bool withNativeAd = true;
    int sampleRate = 48000;
};

// A mono clip of `frames` frames, silent except a tone burst that begins at `offset` with a
// full-amplitude first sample (so its onset is the first non-zero sample) and lasts
// `burstFrames`, decaying.
[[nodiscard]] engine::AudioClipPtr MakeBurstClip(std::string name, long frames, long offset,
                                                 float amplitude, float frequency, long burstFrames,
                                                 int sampleRate = 48000);

// Sound k: one clip one loop long with a burst at k * 2000 frames, amplitudes and pitches apart.
[[nodiscard]] std::vector<Performer> DefaultPerformers(int count, float timeLoop,
                                                       int sampleRate = 48000);
// Frame offset of sound k's burst in the default performers.
[[nodiscard]] constexpr long DefaultOffset(int soundId) {
    return 2000L * soundId;
}

// Builds the stage under `parent` (a RectTransform under a Canvas); with no parent it makes its
// own root canvas named "Canvas". The play mode decides which controls a slot gets.
engine::GameObject& Build(engine::Transform* parent, const Setup& setup);

// The development stage as a theme template (five slots, five sounds, a 2 s loop); it sets the
// play mode (DJ or normal) before building, so it can be put in GameManager's theme lists or
// instantiated on its own.
[[nodiscard]] engine::PrefabBuilder Builder(bool dj);

// Registers Builder(false) under ResourcePath and Builder(true) under ResourcePathDj
// (idempotent).
void Register();

}  // namespace FixtureStage
