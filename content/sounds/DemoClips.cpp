/*
 * Cuts a built-in theme down to the demo's sounds, gets them through the sound cache and hands out
 * one clip per sound. PrepareDemoClips or DemoBeatClips, whichever comes first, starts the worker;
 * later calls share its future. A failure stays in that future too, so DemoBeatClips rethrows it
 * on each call and nothing retries.
 */
#include "content/sounds/DemoClips.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <mutex>
#include <string>

#include "content/sounds/ThemeClips.h"
#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSoundCache.h"
#include "content/synth/ThemeSpecLoader.h"
#include "content/synth/ThemeSynth.h"

namespace content::sounds {
namespace {

std::vector<engine::AudioClipPtr> Synthesize() {
    const auto& names = synth::ThemeNames(synth::ThemeMode::Normal);
    const auto theme = std::find(names.begin(), names.end(), DemoTheme);
    if (theme == names.end()) {
        throw synth::ThemeDataError(std::string("the demo's theme ") + DemoTheme +
                                    " is not among the built-in themes");
    }
    synth::ThemeSoundSpec spec = synth::LoadBuiltInThemeSoundSpec(
        synth::ThemeMode::Normal, static_cast<int>(theme - names.begin()));
    // Only the demo's sounds: the rest of the theme would cost time and memory for nothing.
    std::vector<synth::SoundRecipe> picked;
    for (const char* name : DemoSoundNames) {
        const auto recipe =
            std::find_if(spec.sounds.begin(), spec.sounds.end(),
                         [&](const synth::SoundRecipe& r) { return r.name == name; });
        if (recipe == spec.sounds.end()) {
            throw synth::ThemeDataError(std::string("the demo's sound ") + name +
                                        " is missing from " + DemoTheme);
        }
        picked.push_back(*recipe);
        // Ids are renumbered to positions in the shortened list (Beatbox 0, Bass 1, Aah 2),
        // because ThemeClips::Find uses an id as an index.
        picked.back().id = static_cast<int>(picked.size()) - 1;
    }
    spec.sounds = std::move(picked);
    const int index = static_cast<int>(theme - names.begin());
    // Becomes "demo:Beatbox:Bass:Aah", so the key also depends on which sounds are picked and in
    // what order.
    std::string variant = "demo";
    for (const char* name : DemoSoundNames) {
        variant += std::string(":") + name;
    }
    // The "-demo" suffix keeps this entry apart from the full theme's. The lambda runs only
    // without a usable entry, and before CachedClips returns, so capturing spec by reference
    // holds.
    const ThemeClipsPtr clips = CachedClips(
        synth::ThemeMode::Normal, std::string(DemoTheme) + "-demo",
        synth::ThemeSoundCache::KeyOf(synth::ThemeMode::Normal, index,
                                      BuiltInThemeFile(synth::ThemeMode::Normal, index), variant),
        [&] { return synth::BuildThemeSounds(spec); });
    std::vector<engine::AudioClipPtr> beats;
    for (const SoundClips& sound : clips->sounds) {
        beats.push_back(sound.clips.front());
    }
    return beats;
}

// Lets FinishDemoClips check for a run without calling Pending, which would start one.
std::atomic<bool> Started{false};

std::shared_future<std::vector<engine::AudioClipPtr>>& Pending() {
    static std::mutex lock;
    static std::shared_future<std::vector<engine::AudioClipPtr>> pending;
    std::lock_guard guard(lock);
    if (!pending.valid()) {
        // If the launch throws, pending stays invalid and the next call tries again.
        pending = std::async(std::launch::async, Synthesize).share();
        Started = true;
    }
    return pending;
}

}  // namespace

void PrepareDemoClips() {
    (void)Pending();
}

const std::vector<engine::AudioClipPtr>& DemoBeatClips() {
    // The reference points into the shared state, which the static future keeps alive.
    return Pending().get();
}

void FinishDemoClips() {
    if (Started) {
        Pending().wait();
    }
}

}  // namespace content::sounds
