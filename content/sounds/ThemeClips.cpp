#include "content/sounds/ThemeClips.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <string>
#include <utility>

#include "content/synth/BuiltInThemes.h"
#include "content/synth/ThemeSoundCache.h"
#include "content/synth/ThemeSynth.h"
#include "engine/platform/Debug.h"

namespace content::sounds {
namespace {

using Key = std::pair<synth::ThemeMode, int>;

// Each theme has a future of its own, so a second caller waits for the first one's build
// instead of starting another, and a theme read from disk never waits for another's build.
struct Entry {
    std::shared_future<ThemeClipsPtr> clips;
    std::uint64_t serial = 0;  // tells a build's own entry from one made after a drop
};

struct Cache {
    std::mutex lock;
    std::map<Key, Entry> themes;
    std::uint64_t serial = 0;
    std::filesystem::path diskFolder;
    bool toldUnwritable = false;  // the folder's write failure is logged once
};

Cache& TheCache() {
    static Cache cache;
    return cache;
}

std::shared_ptr<ThemeClips> MakeClips(synth::ThemeSoundBank&& bank) {
    auto theme = std::make_shared<ThemeClips>();
    theme->themeName = bank.themeName;
    theme->mode = bank.mode;
    theme->index = bank.index;
    theme->bpm = bank.bpm;
    theme->bars = bank.bars;
    theme->loopFrames = bank.loopFrames;
    theme->loopSeconds = bank.loopSeconds;
    theme->stageGain = bank.stageGain;
    theme->sounds.reserve(bank.sounds.size());
    for (synth::SynthSound& sound : bank.sounds) {
        SoundClips& out = theme->sounds.emplace_back();
        out.id = sound.id;
        out.name = sound.name;
        out.family = sound.family;
        out.periodSeconds = sound.periodSeconds;
        out.halfClip = sound.halfClip;
        out.clips.reserve(sound.clips.size());
        for (std::size_t i = 0; i < sound.clips.size(); ++i) {
            synth::SynthClip& clip = sound.clips[i];
            std::string name = bank.themeName + "/" + sound.name;
            if (sound.clips.size() > 1) {
                name += "#" + std::to_string(i);
            }
            out.clips.push_back(engine::AudioClip::Create(std::move(name), std::move(clip.samples),
                                                          clip.channels, clip.sampleRate));
            clip.samples = {};
        }
    }
    return theme;
}

}  // namespace

std::string_view BuiltInThemeFile(synth::ThemeMode mode, int index) {
    const std::vector<std::string>& names = synth::ThemeNames(mode);
    if (index < 0 || index >= static_cast<int>(names.size())) {
        return {};
    }
    const std::string file = names[static_cast<std::size_t>(index)] + ".json";
    for (const synth::EmbeddedFile& embedded : synth::EmbeddedThemeFiles()) {
        if (embedded.name == file) {
            return embedded.text;
        }
    }
    return {};
}

namespace {

// One synthesis at a time: each already spreads over its own workers, and two at once (a
// stage's theme and the interface sounds, both at a cold launch) would hold both scratches.
synth::ThemeSoundBank BuildAlone(const std::function<synth::ThemeSoundBank()>& build) {
    // Never destroyed: a worker may still synthesize while the program ends.
    static auto* running = new std::mutex;
    std::lock_guard guard(*running);
    return build();
}

ThemeClipsPtr LoadOrBuild(const std::filesystem::path& folder, synth::ThemeMode mode,
                          const std::string& entryName, std::uint64_t key,
                          const std::function<synth::ThemeSoundBank()>& build) {
    if (folder.empty()) {
        return MakeClips(BuildAlone(build));
    }
    const synth::ThemeSoundCache disk(folder);
    synth::ThemeSoundCache::Loaded loaded = disk.Load(mode, entryName, key);
    if (loaded.lookup == synth::ThemeSoundCache::Lookup::Hit) {
        std::shared_ptr<ThemeClips> clips = MakeClips(std::move(*loaded.bank));
        clips->fromDiskCache = true;
        return clips;
    }
    if (loaded.lookup != synth::ThemeSoundCache::Lookup::Missing) {
        engine::Debug::LogWarning("The cached sounds of " + entryName + " (" +
                                  disk.EntryPath(mode, entryName).string() +
                                  ") are not used: " + loaded.reason + "; synthesizing them again");
    }
    synth::ThemeSoundBank bank = BuildAlone(build);
    if (engine::FileStatus stored = disk.Store(bank, key, entryName); !stored) {
        // Once per folder: every theme would say the same.
        Cache& cache = TheCache();
        bool first = false;
        {
            std::lock_guard guard(cache.lock);
            first = !cache.toldUnwritable;
            cache.toldUnwritable = true;
        }
        if (first) {
            engine::Debug::LogWarning("The sound cache cannot be written (" +
                                      stored.Error().Message() +
                                      "); themes are synthesized at every start");
        }
    }
    return MakeClips(std::move(bank));
}

// The theme's clips from the disk cache when it holds a good entry, else synthesized (and then
// stored for the next run).
ThemeClipsPtr BuildClips(synth::ThemeMode mode, int index, const std::filesystem::path& folder) {
    const std::string_view file = BuiltInThemeFile(mode, index);
    auto build = [&] {
        return synth::BuildThemeSounds(synth::LoadBuiltInThemeSoundSpec(mode, index));
    };
    if (file.empty()) {
        return MakeClips(build());  // throws the loader's reason
    }
    return LoadOrBuild(folder, mode, synth::ThemeNames(mode)[static_cast<std::size_t>(index)],
                       synth::ThemeSoundCache::KeyOf(mode, index, file), build);
}

}  // namespace

void SetThemeSoundCacheFolder(std::filesystem::path folder) {
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    cache.diskFolder = std::move(folder);
    cache.toldUnwritable = false;
}

const SoundClips* ThemeClips::Find(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= sounds.size()) {
        return nullptr;
    }
    return &sounds[static_cast<std::size_t>(id)];
}

std::size_t ThemeClips::Bytes() const {
    std::size_t bytes = 0;
    for (const SoundClips& sound : sounds) {
        for (const engine::AudioClipPtr& clip : sound.clips) {
            bytes += clip->Data().size() * sizeof(float);
        }
    }
    return bytes;
}

ThemeClipsPtr MakeThemeClips(synth::ThemeSoundBank&& bank) {
    return MakeClips(std::move(bank));
}

ThemeClipsPtr ClipsForTheme(synth::ThemeMode mode, int index) {
    Cache& cache = TheCache();
    const Key key{mode, index};
    std::promise<ThemeClipsPtr> promise;
    std::shared_future<ThemeClipsPtr> future;
    std::uint64_t mine = 0;
    std::filesystem::path folder;
    {
        std::lock_guard guard(cache.lock);
        folder = cache.diskFolder;
        auto [entry, inserted] = cache.themes.try_emplace(key);
        if (inserted) {
            mine = ++cache.serial;
            entry->second = {promise.get_future().share(), mine};
        }
        future = entry->second.clips;
    }
    if (mine != 0) {
        // Synthesized outside the lock: other themes may build meanwhile.
        try {
            promise.set_value(BuildClips(mode, index, folder));
        } catch (...) {
            {
                // A failed build leaves nothing behind, so the next call tries again.
                std::lock_guard guard(cache.lock);
                auto entry = cache.themes.find(key);
                if (entry != cache.themes.end() && entry->second.serial == mine) {
                    cache.themes.erase(entry);
                }
            }
            promise.set_exception(std::current_exception());
        }
    }
    return future.get();
}

ThemeClipsPtr CachedClips(synth::ThemeMode mode, const std::string& entryName, std::uint64_t key,
                          const std::function<synth::ThemeSoundBank()>& build) {
    std::filesystem::path folder;
    {
        Cache& cache = TheCache();
        std::lock_guard guard(cache.lock);
        folder = cache.diskFolder;
    }
    return LoadOrBuild(folder, mode, entryName, key, build);
}

bool IsThemeCached(synth::ThemeMode mode, int index) {
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    auto entry = cache.themes.find(Key{mode, index});
    return entry != cache.themes.end() &&
           entry->second.clips.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void DropThemeClips() {
    Cache& cache = TheCache();
    std::map<Key, Entry> dropped;
    {
        std::lock_guard guard(cache.lock);
        dropped.swap(cache.themes);
    }
    // The clips are freed here, outside the lock.
}

}  // namespace content::sounds
