#include "content/sounds/ThemeClips.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <future>
#include <map>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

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

// Theme syntheses held back by HoldThemeSyntheses. Never destroyed: a worker may still
// synthesize while the program ends.
struct Holds {
    std::mutex lock;
    std::condition_variable released;
    int count = 0;                 // holds not eased yet: no theme synthesis starts
    std::atomic<int> slowing{0};   // holds not released yet: theme syntheses run on few workers
};

Holds& TheHolds() {
    static auto* holds = new Holds;
    return *holds;
}

// One theme's synthesis at a time: each already spreads over the cores, and two at once would
// hold both scratches. A theme's waits for the holds first (the interface sounds, whose build
// eases its hold once its own sounds are made). The smaller builds of CachedClips do not wait.
synth::ThemeSoundBank BuildAlone(const std::function<synth::ThemeSoundBank()>& build,
                                 bool theme) {
    if (!theme) {
        return build();
    }
    {
        Holds& holds = TheHolds();
        std::unique_lock guard(holds.lock);
        holds.released.wait(guard, [&] { return holds.count == 0; });
    }
    static auto* running = new std::mutex;
    std::lock_guard guard(*running);
    return build();
}

// Sound cache entries being written on workers, by path: a stage does not wait for its entry
// to reach the disk, but a read of an entry waits for its write, and so does the end of a run.
// Never destroyed: a writer may finish while the program ends.
struct Writes {
    std::mutex lock;
    std::condition_variable done;
    std::multiset<std::filesystem::path> pending;
};

Writes& TheWrites() {
    static auto* writes = new Writes;
    return *writes;
}

void WaitForWrite(const std::filesystem::path& entry) {
    Writes& writes = TheWrites();
    std::unique_lock guard(writes.lock);
    writes.done.wait(guard, [&] { return !writes.pending.contains(entry); });
}

void StoreNow(const std::filesystem::path& folder, const synth::ThemeSoundBank& shape,
              const ThemeClips& clips, std::uint64_t key, const std::string& entryName) {
    std::vector<std::span<const float>> samples;
    for (const SoundClips& sound : clips.sounds) {
        for (const engine::AudioClipPtr& clip : sound.clips) {
            samples.emplace_back(clip->Data());
        }
    }
    engine::FileStatus stored = engine::FileStatus{};
    std::string failure;
    try {
        stored = synth::ThemeSoundCache(folder).Store(shape, samples, key, entryName);
        if (!stored) {
            failure = stored.Error().Message();
        }
    } catch (const std::exception& error) {
        failure = error.what();
    }
    if (failure.empty()) {
        return;
    }
    // Once per folder: every theme would say the same.
    Cache& cache = TheCache();
    bool first = false;
    {
        std::lock_guard guard(cache.lock);
        first = !cache.toldUnwritable;
        cache.toldUnwritable = true;
    }
    if (first) {
        engine::Debug::LogWarning("The sound cache cannot be written (" + failure +
                                  "); themes are synthesized at every start");
    }
}

// Writes the entry on a worker: the clips hold the samples meanwhile (they are not copied), and
// the entry is written aside and renamed as always, so a run that ends mid-write leaves only a
// temporary that nothing reads.
void StoreLater(const std::filesystem::path& folder, const std::filesystem::path& entry,
                synth::ThemeSoundBank shape, ThemeClipsPtr clips, std::uint64_t key,
                const std::string& entryName) {
    Writes& writes = TheWrites();
    {
        std::lock_guard guard(writes.lock);
        writes.pending.insert(entry);
    }
    auto write = [folder, entry, shape = std::move(shape), clips = std::move(clips), key,
                  entryName]() mutable {
        StoreNow(folder, shape, *clips, key, entryName);
        // The clips go before the write counts as done, so nothing of it outlives the wait.
        clips.reset();
        Writes& all = TheWrites();
        std::lock_guard guard(all.lock);
        all.pending.erase(all.pending.find(entry));
        all.done.notify_all();
    };
    try {
        std::thread(write).detach();
    } catch (const std::system_error&) {
        write();  // no thread to be had: written here instead
    }
}

// The bank's description without its samples, for the write that reads them from the clips.
synth::ThemeSoundBank ShapeOf(const synth::ThemeSoundBank& bank) {
    synth::ThemeSoundBank shape;
    shape.themeName = bank.themeName;
    shape.mode = bank.mode;
    shape.index = bank.index;
    shape.bpm = bank.bpm;
    shape.bars = bank.bars;
    shape.loopFrames = bank.loopFrames;
    shape.loopSeconds = bank.loopSeconds;
    shape.stageGain = bank.stageGain;
    for (const synth::SynthSound& sound : bank.sounds) {
        synth::SynthSound& out = shape.sounds.emplace_back();
        out.id = sound.id;
        out.name = sound.name;
        out.family = sound.family;
        out.periodSeconds = sound.periodSeconds;
        out.halfClip = sound.halfClip;
        for (const synth::SynthClip& clip : sound.clips) {
            out.clips.push_back(synth::SynthClip{{}, clip.channels, clip.sampleRate});
        }
    }
    return shape;
}

ThemeClipsPtr LoadOrBuild(const std::filesystem::path& folder, synth::ThemeMode mode,
                          const std::string& entryName, std::uint64_t key,
                          const std::function<synth::ThemeSoundBank()>& build, bool theme) {
    if (folder.empty()) {
        return MakeClips(BuildAlone(build, theme));
    }
    const synth::ThemeSoundCache disk(folder);
    const std::filesystem::path entry = disk.EntryPath(mode, entryName);
    WaitForWrite(entry);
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
    synth::ThemeSoundBank bank = BuildAlone(build, theme);
    synth::ThemeSoundBank shape = ShapeOf(bank);
    ThemeClipsPtr clips = MakeClips(std::move(bank));
    StoreLater(folder, entry, std::move(shape), clips, key, entryName);
    return clips;
}

// The theme's clips from the disk cache when it holds a good entry, else synthesized (and then
// stored for the next run).
ThemeClipsPtr BuildClips(synth::ThemeMode mode, int index, const std::filesystem::path& folder) {
    const std::string_view file = BuiltInThemeFile(mode, index);
    auto build = [&] {
        synth::BuildOptions options;
        options.slowed = [] { return TheHolds().slowing.load() > 0; };
        return synth::BuildThemeSounds(synth::LoadBuiltInThemeSoundSpec(mode, index), options);
    };
    if (file.empty()) {
        return MakeClips(build());  // throws the loader's reason
    }
    return LoadOrBuild(folder, mode, synth::ThemeNames(mode)[static_cast<std::size_t>(index)],
                       synth::ThemeSoundCache::KeyOf(mode, index, file), build, true);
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
    return LoadOrBuild(folder, mode, entryName, key, build, false);
}

void HoldThemeSyntheses() {
    Holds& holds = TheHolds();
    std::lock_guard guard(holds.lock);
    ++holds.count;
    ++holds.slowing;
}

void EaseThemeSyntheses() {
    Holds& holds = TheHolds();
    {
        std::lock_guard guard(holds.lock);
        --holds.count;
    }
    holds.released.notify_all();
}

void ReleaseThemeSyntheses() {
    --TheHolds().slowing;
}

bool IsThemeCached(synth::ThemeMode mode, int index) {
    Cache& cache = TheCache();
    std::lock_guard guard(cache.lock);
    auto entry = cache.themes.find(Key{mode, index});
    return entry != cache.themes.end() &&
           entry->second.clips.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void FinishSoundCacheWrites() {
    Writes& writes = TheWrites();
    std::unique_lock guard(writes.lock);
    writes.done.wait(guard, [&] { return writes.pending.empty(); });
}

void DropThemeClips() {
    FinishSoundCacheWrites();
    Cache& cache = TheCache();
    std::map<Key, Entry> dropped;
    {
        std::lock_guard guard(cache.lock);
        dropped.swap(cache.themes);
    }
    // The clips are freed here, outside the lock.
}

}  // namespace content::sounds
