#include "content/sounds/SoundResources.h"

#include <array>
#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <utility>

#include "content/sounds/ThemeClips.h"
#include "content/synth/InterfaceSounds.h"
#include "content/synth/ThemeSoundCache.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/stage/SoundManager.h"

namespace content::sounds {
namespace {

engine::GameObject& BuildSoundManager(engine::Transform* parent) {
    const InterfaceClips& clips = GetInterfaceClips();
    engine::GameObject& root = engine::GameObject::Create("SoundManager", parent);
    // The sources exist before the manager so that its Awake already sees them.
    engine::GameObject& musicObject = root.CreateChild("audioSourceMusic");
    auto& music = musicObject.AddComponent<engine::AudioSource>();
    music.SetLoop(true);
    // The first PlayMusic fades in from silence.
    music.SetVolume(0.0f);
    std::vector<engine::Ref<engine::AudioSource>> pool;
    pool.reserve(InterfaceSourceCount);
    for (int i = 0; i < InterfaceSourceCount; ++i) {
        engine::GameObject& child =
            root.CreateChild("audioSourceSounds[" + std::to_string(i) + "]");
        pool.emplace_back(child.AddComponent<engine::AudioSource>());
    }

    auto& manager = root.AddComponent<SoundManager>();
    manager.volumeMusic = 1.0f;
    manager.audioSourceMusic = music;
    manager.bgMusic = {clips.menuMusic};
    manager.audioSourceSounds = std::move(pool);
    manager.sfxButtonUI = clips.click;
    manager.sfxWin = clips.win;
    manager.sfxLose = clips.lose;
    manager.sfxButtonPlay = clips.buttonPlay;
    manager.sfxMissNote = clips.missNote;
    return root;
}

// The interface sounds in the shape the sound cache stores, one sound each, in the order of
// InterfaceClipNames.
constexpr std::array<const char*, 6> InterfaceClipNames{
    "menuMusic", "sfxButtonUI", "sfxWin", "sfxLose", "sfxButtonPlay", "sfxMissNote"};

// Theme syntheses may start once the interface sounds' own sounds are made (only the menu
// music's level is left, with little scratch), or their build is over, whichever comes first.
void EaseHoldOnce() {
    static std::atomic<bool> eased{false};
    if (!eased.exchange(true)) {
        EaseThemeSyntheses();
    }
}

synth::ThemeSoundBank InterfaceBank() {
    synth::InterfaceSoundBank made = synth::BuildInterfaceSounds(EaseHoldOnce);
    synth::SynthClip* clips[] = {&made.menuMusic, &made.click,      &made.win,
                                 &made.lose,      &made.buttonPlay, &made.missNote};
    synth::ThemeSoundBank bank;
    bank.themeName = "interface";
    for (std::size_t i = 0; i < InterfaceClipNames.size(); ++i) {
        synth::SynthSound& sound = bank.sounds.emplace_back();
        sound.id = static_cast<int>(i);
        sound.name = InterfaceClipNames[i];
        sound.clips.push_back(std::move(*clips[i]));
    }
    return bank;
}

InterfaceClips BuildInterfaceClips() {
    // The menu's recipe is part of the synthesis sources, so the synthesis version keys it.
    const ThemeClipsPtr cached =
        CachedClips(synth::ThemeMode::Normal, "interface",
                    synth::ThemeSoundCache::KeyOf(synth::ThemeMode::Normal, -1, {}, "interface"),
                    InterfaceBank);
    std::array<engine::AudioClipPtr, InterfaceClipNames.size()> clips;
    for (std::size_t i = 0; i < clips.size(); ++i) {
        // Under the names the sound manager has always used (2 MB in all: a copy is nothing).
        const engine::AudioClip& clip = *cached->sounds.at(i).clips.at(0);
        clips[i] = engine::AudioClip::Create(InterfaceClipNames[i], clip.Data(), clip.Channels(),
                                             clip.Frequency());
    }
    InterfaceClips made;
    made.menuMusic = clips[0];
    made.click = clips[1];
    made.win = clips[2];
    made.lose = clips[3];
    made.buttonPlay = clips[4];
    made.missNote = clips[5];
    return made;
}

std::atomic<bool> BuildStarted{false};

// Started once, by whoever comes first; the worker runs while the launch goes on. A theme that
// must be synthesized meanwhile waits until the interface sounds' own sounds are made, then runs
// on a few workers until their build is over (the first frame needs both, and the scratch of
// the two never adds up).
const std::shared_future<InterfaceClips>& InterfaceClipsBuild() {
    static const std::shared_future<InterfaceClips> build = [] {
        BuildStarted = true;
        HoldThemeSyntheses();
        try {
            return std::async(std::launch::async, [] {
                       struct Release {
                           ~Release() {
                               EaseHoldOnce();
                               ReleaseThemeSyntheses();
                           }
                       } release;
                       return BuildInterfaceClips();
                   })
                .share();
        } catch (...) {
            EaseHoldOnce();
            ReleaseThemeSyntheses();
            throw;
        }
    }();
    return build;
}

}  // namespace

bool AreInterfaceClipsReady() {
    return BuildStarted &&
           InterfaceClipsBuild().wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

void PrepareInterfaceClips() {
    (void)InterfaceClipsBuild();
}

const InterfaceClips& GetInterfaceClips() {
    return InterfaceClipsBuild().get();
}

void FinishInterfaceClips() {
    if (BuildStarted) {
        InterfaceClipsBuild().wait();
    }
}

void RegisterSoundResources() {
    // Ready long before the first tap asks for the click.
    PrepareInterfaceClips();
    engine::Resources::Register(std::string(SoundManager::Resource.Name()), BuildSoundManager);
}

}  // namespace content::sounds
