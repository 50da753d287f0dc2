/*
 * Builds the pictures and animations of a theme: a default character and interface art that need
 * no sounds, and for each sound its icons, dances and performers. Both BuildThemeArt overloads
 * reduce their input to SoundView records that point at the samples, then hand them to Build.
 * Build fixes the colours in order, spreads the sounds over a few threads through a shared
 * counter, and draws or takes over the theme's own pictures on the calling thread. Failures are
 * held until the helpers have joined, then rethrown in a fixed order. GetThemeArt adds a cache
 * keyed by theme name.
 */
#include "content/art/ThemeArt.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <map>
#include <stdexcept>
#include <thread>

#include "content/art/CharacterPainter.h"
#include "content/art/LoudnessEnvelope.h"
#include "engine/render/Texture.h"

namespace content::art {

namespace {

engine::Sprite StillSprite(engine::Image image, const std::string& name) {
    engine::Sprite sprite(engine::Texture(std::move(image), name));
    sprite.pivot = {0.5f, 0.0f};  // feet
    return sprite;
}

// One sound's clips wherever they live (a synthesized bank or the engine's clips), read in
// place: the art never copies samples.
struct ClipView {
    // Not owned: the samples must stay alive until Build returns, which happens only after its
    // threads have joined.
    std::span<const float> samples;
    int channels = 2;
    int sampleRate = 48000;
};
struct SoundView {
    int id = 0;
    std::string name;
    synth::Family family = synth::Family::Beats;
    bool halfClip = false;
    std::vector<ClipView> clips;
};

// One dance per clip; a half clip plays one half per loop, so each half gets its own dance.
void AddDances(SoundArt& art, const SoundView& sound, double beatSeconds) {
    if (sound.clips.empty()) {
        throw std::invalid_argument("BuildThemeArt: sound " + std::to_string(sound.id) + " (" +
                                    sound.name + ") has no clips");
    }
    auto add = [&](std::span<const float> samples, int channels, int rate) {
        // Less than one whole frame would give a clip without duration, which Dance refuses.
        // Testing here lets the message name the sound.
        if (samples.size() < static_cast<std::size_t>(channels)) {
            throw std::invalid_argument("BuildThemeArt: sound " + std::to_string(sound.id) + " (" +
                                        sound.name + ") has an empty clip");
        }
        auto dance = std::make_shared<const Dance>(AnalyseLoudness(samples, channels, rate),
                                                   sound.family, beatSeconds);
        // The name takes the index the dance is about to get, so it must be pushed first. Names
        // and dances stay parallel, and BuildSound pairs them by index; a sound with two half
        // clips gets dance_0 to dance_3.
        art.animationNames.push_back("dance_" + std::to_string(art.dances.size()));
        art.dances.push_back(std::move(dance));
    };
    for (const ClipView& clip : sound.clips) {
        if (sound.halfClip) {
            const std::size_t frames =
                clip.samples.size() / static_cast<std::size_t>(clip.channels);
            // Rounded down in whole frames before multiplying by the channels, so the cut never
            // splits a frame. Five stereo frames give 2 frames (4 samples) to the first half and 3
            // to the second.
            const std::size_t half = frames / 2 * static_cast<std::size_t>(clip.channels);
            add(clip.samples.subspan(0, half), clip.channels, clip.sampleRate);
            add(clip.samples.subspan(half), clip.channels, clip.sampleRate);
        } else {
            add(clip.samples, clip.channels, clip.sampleRate);
        }
    }
}

std::shared_ptr<const ThemeArt> Build(const std::string& themeName, double bpm,
                                      const std::vector<SoundView>& sounds,
                                      PerformerPictures pictures,
                                      const std::shared_ptr<const ThemeArt>& own);

// The theme's pictures that need none of its sounds, drawn into `art` (palette set).
void DrawOwnPictures(ThemeArt& art) {
    // The theme name and the palette must already be set in `art`, since every picture below takes
    // its name prefix or its shading from them.
    const std::string prefix = art.themeName + "/";
    const bool soft = art.palette.softShading;
    CharacterSprites grey =
        DrawCharacterSprites(CharacterLook::Default(false, soft), prefix + "default_");
    CharacterSprites white =
        DrawCharacterSprites(CharacterLook::Default(true, soft), prefix + "default_white_");
    art.defaultCharacter = BuildDefaultCharacter(grey, white);
    art.defaultStill = StillSprite(DrawCharacterStill(CharacterLook::Default(false, soft)),
                                   prefix + "default_still");
    art.defaultStillHighlight = StillSprite(DrawCharacterStill(CharacterLook::Default(true, soft)),
                                            prefix + "default_still_white");
    // Uses the highlight look with soft shading whatever the palette says, unlike the stills
    // above.
    art.default3D = BuildAnimatorDefault(DrawCharacterStill(CharacterLook::Default(true, true)),
                                         prefix + "default_3d");
    art.ui = DrawUiArt(art.palette, prefix);
}

}  // namespace

// The result has no sounds. It can be passed as `own` to BuildThemeArt, which then takes these
// pictures over instead of drawing them again.
std::shared_ptr<const ThemeArt> DrawThemeOwnArt(const std::string& themeName) {
    auto art = std::make_shared<ThemeArt>();
    art->themeName = themeName;
    art->palette = PaletteForTheme(themeName);
    DrawOwnPictures(*art);
    return art;
}

// The id serves directly as an index, so lookups are right only when sounds stand in id order from
// 0. Build keeps the order it was given and does not sort. The pointer lives as long as this
// ThemeArt.
const SoundArt* ThemeArt::FindSound(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= sounds.size()) {
        return nullptr;
    }
    return &sounds[static_cast<std::size_t>(id)];
}

std::shared_ptr<const ThemeArt> BuildThemeArt(const synth::ThemeSoundBank& bank,
                                              PerformerPictures pictures) {
    std::vector<SoundView> sounds;
    sounds.reserve(bank.sounds.size());
    for (const synth::SynthSound& sound : bank.sounds) {
        SoundView& view = sounds.emplace_back();
        view = {sound.id, sound.name, sound.family, sound.halfClip, {}};
        for (const synth::SynthClip& clip : sound.clips) {
            view.clips.push_back({clip.samples, clip.channels, clip.sampleRate});
        }
    }
    // Without an `own` theme Build draws the default pictures itself.
    return Build(bank.themeName, bank.bpm, sounds, pictures, nullptr);
}

std::shared_ptr<const ThemeArt> BuildThemeArt(const sounds::ThemeClips& clips,
                                              PerformerPictures pictures,
                                              const std::shared_ptr<const ThemeArt>& own) {
    std::vector<SoundView> sounds;
    sounds.reserve(clips.sounds.size());
    for (const sounds::SoundClips& sound : clips.sounds) {
        SoundView& view = sounds.emplace_back();
        view = {sound.id, sound.name, sound.family, sound.halfClip, {}};
        for (const engine::AudioClipPtr& clip : sound.clips) {
            // Only a view of the clip's data is stored, so `clips` has to keep its clips alive
            // during the build. The pointer must not be null.
            view.clips.push_back({clip->Data(), clip->Channels(), clip->Frequency()});
        }
    }
    return Build(clips.themeName, clips.bpm, sounds, pictures, own);
}

namespace {

// One sound's icons, dances and performers. Reads only its clips and makes its own textures, so
// sounds can be drawn on several threads at once.
SoundArt BuildSound(const SoundView& sound, engine::Color color, bool soft, double beatSeconds,
                    const std::string& prefix, PerformerPictures pictures) {
    const bool all = pictures == PerformerPictures::All;
    SoundArt s;
    s.id = sound.id;
    s.name = sound.name;
    s.family = sound.family;
    s.color = color;
    const std::string name = prefix + std::to_string(sound.id) + "_";
    AddDances(s, sound, beatSeconds);

    s.icons = DrawSoundIcons(s.color, sound.family, name);
    CharacterLook look = CharacterLook::Performer(s.color, sound.family, soft);
    std::vector<NamedDance> dances;
    for (std::size_t i = 0; i < s.dances.size(); ++i) {
        dances.push_back({s.animationNames[i], s.dances[i]});
    }
    // Skeleton and multi-part performers use the same body part sprites, so these are drawn once
    // and only if at least one of the two is wanted.
    const bool skeleton = all || pictures == PerformerPictures::Skeleton;
    const bool multiPart = all || pictures == PerformerPictures::MultiPart;
    if (skeleton || multiPart) {
        CharacterSprites sprites = DrawCharacterSprites(look, name);
        if (skeleton) {
            s.skeleton = BuildPerformerSkeleton(name + "performer", sprites, dances);
        }
        if (multiPart) {
            s.multiPart = BuildMultiPartCharacter(name + "parts", sprites, dances);
        }
    }
    // The plain still is made for Animator as well, in the theme's own shading; the animator below
    // gets a second still that is always soft.
    if (all || pictures == PerformerPictures::Still || pictures == PerformerPictures::Animator) {
        s.still = StillSprite(DrawCharacterStill(look), name + "still");
    }
    if (all || pictures == PerformerPictures::Animator) {
        CharacterLook softLook = CharacterLook::Performer(s.color, sound.family, true);
        s.animator = BuildAnimatorPerformer(DrawCharacterStill(softLook), name + "3d", dances);
    }
    return s;
}

// Helpers besides the calling thread: a few, the machine has other work at a launch.
std::size_t HelperThreads(std::size_t jobs) {
    // hardware_concurrency may return 0 when the count is unknown, and then no helper is started.
    // One job is left to the calling thread: 8 cores and 2 sounds give 1 helper, 8 cores and 10
    // sounds give 3.
    const auto cores = static_cast<std::size_t>(std::thread::hardware_concurrency());
    const std::size_t wanted = cores > 1 ? std::min<std::size_t>(cores - 1, 3) : 0;
    return std::min(wanted, jobs > 0 ? jobs - 1 : 0);
}

std::shared_ptr<const ThemeArt> Build(const std::string& themeName, double bpm,
                                      const std::vector<SoundView>& sounds,
                                      PerformerPictures pictures,
                                      const std::shared_ptr<const ThemeArt>& own) {
    auto art = std::make_shared<ThemeArt>();
    art->themeName = themeName;
    art->palette = PaletteForTheme(themeName);
    const ThemePalette& palette = art->palette;
    const std::string prefix = themeName + "/";
    const bool soft = palette.softShading;
    // Seconds per beat, so 120 bpm gives 0.5, which is also the fallback for a tempo that is not
    // positive.
    const double beatSeconds = bpm > 0.0 ? 60.0 / bpm : 0.5;

    // Colours go by each family's count so far, so they are worked out in order first.
    std::vector<engine::Color> colors;
    std::array<int, 4> perFamily{};
    for (const SoundView& sound : sounds) {
        // A reference, so that index++ below advances the count of this family only: the second
        // Beats sound gets index 1 however many other sounds come between.
        int& index = perFamily[static_cast<std::size_t>(sound.family)];
        colors.push_back(SoundColor(palette, sound.family, index++));
    }
    // Both vectors get their full size before a thread starts and never grow while threads run.
    // Each thread writes only to the slots it has claimed, so no lock is needed.
    std::vector<SoundArt> built(sounds.size());
    std::vector<std::exception_ptr> errors(sounds.size());
    std::atomic<std::size_t> next{0};
    auto work = [&] {
        // fetch_add hands each index to exactly one thread. The counter may run past the end, once
        // per thread, which simply ends that thread's loop.
        for (std::size_t i = next.fetch_add(1); i < sounds.size(); i = next.fetch_add(1)) {
            try {
                built[i] = BuildSound(sounds[i], colors[i], soft, beatSeconds, prefix, pictures);
            } catch (...) {
                // An exception leaving a thread's function would end the program, so it is parked
                // in the sound's slot. The remaining sounds are still built.
                errors[i] = std::current_exception();
            }
        }
    };
    std::exception_ptr mainError;
    {
        // Declared after everything `work` refers to and inside its own block, so the threads join
        // before the results are read and before those variables go away.
        std::vector<std::jthread> helpers;
        for (std::size_t k = HelperThreads(sounds.size()); k > 0; --k) {
            helpers.emplace_back(work);
        }
        // The theme's own pictures are drawn here meanwhile (unless drawn already, for this
        // very theme), then this thread helps.
        try {
            // The name has to match because the default pictures depend on the theme's palette and
            // carry its name as a prefix.
            if (own != nullptr && own->themeName == themeName) {
                art->defaultCharacter = own->defaultCharacter;
                art->defaultStill = own->defaultStill;
                art->defaultStillHighlight = own->defaultStillHighlight;
                art->default3D = own->default3D;
                art->ui = own->ui;
            } else {
                DrawOwnPictures(*art);
            }
        } catch (...) {
            // Held back so that this thread still helps with the sounds; it is rethrown ahead of
            // any sound's error.
            mainError = std::current_exception();
        }
        work();
    }  // the helpers are joined here
    if (mainError) {
        std::rethrow_exception(mainError);
    }
    // The first failing sound in order, whichever thread met it.
    for (const std::exception_ptr& error : errors) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    // Reached only when every sound was built, so a caller never receives partly filled art.
    art->sounds = std::move(built);
    return art;
}

// Created on the first call and shared by GetThemeArt and ClearThemeArtCache.
std::map<std::string, std::shared_ptr<const ThemeArt>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ThemeArt>, std::less<>> cache;
    return cache;
}
}  // namespace

// The theme name alone is the key: a later bank with the same name gets the art built from the
// first one until the cache is cleared.
std::shared_ptr<const ThemeArt> GetThemeArt(const synth::ThemeSoundBank& bank) {
    auto& cache = Cache();
    auto it = cache.find(bank.themeName);
    if (it != cache.end()) {
        return it->second;
    }
    auto art = BuildThemeArt(bank);
    // Stored only after a successful build, so a failed theme is tried again on the next call.
    cache.emplace(bank.themeName, art);
    return art;
}

void ClearThemeArtCache() {
    // Drops only the cache's share of ownership; art still held elsewhere stays valid, and the
    // next GetThemeArt builds anew.
    Cache().clear();
}

}  // namespace content::art
