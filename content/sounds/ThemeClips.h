#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "content/synth/ThemeSoundBank.h"
#include "content/synth/ThemeSoundSpec.h"
#include "engine/audio/AudioClip.h"

namespace content::sounds {

// The synthesized sounds of one theme as engine audio clips, made once per theme and shared by
// every stage built from it (a replay builds the stage again but does not synthesize again).
// Clips hold float samples (the engine plays floats only): about 384 KB per second of stereo,
// so the largest theme holds some 74 MB; DropThemeClips gives the cache's share back.

// One sound of the theme; its position in ThemeClips::sounds is its id.
struct SoundClips {
    int id = 0;
    std::string name;
    synth::Family family = synth::Family::Beats;
    // One per loop in order (multi-clip performers) or one per state (two-state themes); at
    // least one. Each is exactly ThemeClips::loopFrames long, except for special loops.
    std::vector<engine::AudioClipPtr> clips;
    // Special loop: the performer restarts itself every periodSeconds (its clip is that long).
    double periodSeconds = 0.0;
    // One clip spanning two loops; the first half plays in even loops, the second in odd.
    bool halfClip = false;

    [[nodiscard]] bool IsLoopSpecial() const { return periodSeconds > 0.0 || halfClip; }
};

struct ThemeClips {
    std::string themeName;
    synth::ThemeMode mode = synth::ThemeMode::Normal;
    int index = 0;
    double bpm = 0.0;
    int bars = 0;
    // Length of one loop at 48 kHz; every stage sound restarts on this grid.
    std::int64_t loopFrames = 0;
    double loopSeconds = 0.0;
    // Already applied to the samples; kept for reference.
    float stageGain = 1.0f;
    // Read from the sound cache on disk instead of synthesized.
    bool fromDiskCache = false;
    std::vector<SoundClips> sounds;  // position = sound id

    // The sound with this id, or nullptr when the theme has none.
    [[nodiscard]] const SoundClips* Find(int id) const;
    // Sample memory held by the clips.
    [[nodiscard]] std::size_t Bytes() const;
};

using ThemeClipsPtr = std::shared_ptr<const ThemeClips>;

// The clips of the built-in theme at `index` of `mode`'s list, synthesized on the first call
// and cached afterwards (the same pointer until DropThemeClips). Any thread: concurrent calls
// for one theme synthesize it once; different themes read their disk entries in parallel but
// synthesize one after the other (each synthesis has workers of its own, and one at a time
// keeps the memory peak down), so a scene loader may warm the cache from its background step.
// Throws synth::ThemeDataError for an unknown index or a broken theme file (nothing is cached then,
// so a later call tries again).
ThemeClipsPtr ClipsForTheme(synth::ThemeMode mode, int index);

// The folder where ClipsForTheme keeps synthesized themes between runs (synth::ThemeSoundCache);
// empty, the default, keeps none, so tests and tools write nowhere unless they ask. The game
// sets it once at start. A folder that cannot be written only costs the synthesis (logged once).
// Any thread; builds already running keep the folder they started with.
void SetThemeSoundCacheFolder(std::filesystem::path folder);

// The clips of the sound cache's entry `entryName` of `mode` when it holds one for `key`, else
// those of `build()`, stored there for the next run by a worker (see SetThemeSoundCacheFolder and
// FinishSoundCacheWrites; without a folder this is `build()` alone). For clips made from a theme
// apart from ClipsForTheme, such as the onboarding demo's. Any thread.
[[nodiscard]] ThemeClipsPtr CachedClips(synth::ThemeMode mode, const std::string& entryName,
                                        std::uint64_t key,
                                        const std::function<synth::ThemeSoundBank()>& build);

// Holds back the synthesis of themes (not their reads from the sound cache): for the interface
// sounds, which the first frame needs too, so that they are made first and the scratch of two
// syntheses never adds up. Until as many EaseThemeSyntheses have come no theme synthesis
// starts; until as many ReleaseThemeSyntheses they run on a few workers only (the held build
// is ending, with little scratch left). Every hold is eased, then released. Any thread.
void HoldThemeSyntheses();
void EaseThemeSyntheses();
void ReleaseThemeSyntheses();

// The bytes of the built-in theme's data file (what its cache key is made of); empty when there
// is no such theme. Any thread.
[[nodiscard]] std::string_view BuiltInThemeFile(synth::ThemeMode mode, int index);

// True when ClipsForTheme(mode, index) would answer without synthesizing. Any thread.
[[nodiscard]] bool IsThemeCached(synth::ThemeMode mode, int index);

// Waits until every sound cache entry that is still being written is on disk (or has failed,
// which is logged once). ClipsForTheme and CachedClips return before their entry is written;
// call this before the program ends, and before reading an entry's file. Any thread.
void FinishSoundCacheWrites();

// Forgets every cached theme, once the entries still being written are on disk. Clips still held
// by stages, sources or the audio thread stay alive until those let go; the next ClipsForTheme
// synthesizes again. A build running meanwhile still answers its callers but is not kept. Any
// thread.
void DropThemeClips();

// Turns a synthesized bank into clips, moving the samples (the bank's clips end empty). Clip
// names are "<theme>/<sound>" with "#<n>" for the n-th clip of a multi-clip sound. Any thread.
[[nodiscard]] ThemeClipsPtr MakeThemeClips(synth::ThemeSoundBank&& bank);

}  // namespace content::sounds
