#include "content/sounds/SoundResources.h"

#include <atomic>
#include <future>
#include <string>
#include <utility>

#include "content/synth/InterfaceSounds.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "game/stage/SoundManager.h"

namespace content::sounds {
namespace {

engine::AudioClipPtr ToClip(std::string name, synth::SynthClip&& clip) {
    return engine::AudioClip::Create(std::move(name), std::move(clip.samples), clip.channels,
                                     clip.sampleRate);
}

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

InterfaceClips BuildInterfaceClips() {
    synth::InterfaceSoundBank bank = synth::BuildInterfaceSounds();
    InterfaceClips made;
    made.menuMusic = ToClip("menuMusic", std::move(bank.menuMusic));
    made.click = ToClip("sfxButtonUI", std::move(bank.click));
    made.win = ToClip("sfxWin", std::move(bank.win));
    made.lose = ToClip("sfxLose", std::move(bank.lose));
    made.buttonPlay = ToClip("sfxButtonPlay", std::move(bank.buttonPlay));
    made.missNote = ToClip("sfxMissNote", std::move(bank.missNote));
    return made;
}

std::atomic<bool> BuildStarted{false};

// Started once, by whoever comes first; the worker runs while the launch goes on.
const std::shared_future<InterfaceClips>& InterfaceClipsBuild() {
    static const std::shared_future<InterfaceClips> build = [] {
        BuildStarted = true;
        return std::async(std::launch::async, BuildInterfaceClips).share();
    }();
    return build;
}

}  // namespace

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
