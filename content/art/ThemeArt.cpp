#include "content/art/ThemeArt.h"

#include <array>
#include <map>
#include <stdexcept>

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

// One dance per clip; a half clip plays one half per loop, so each half gets its own dance.
void AddDances(SoundArt& art, const synth::SynthSound& sound, double beatSeconds) {
    if (sound.clips.empty()) {
        throw std::invalid_argument("BuildThemeArt: sound " + std::to_string(sound.id) + " (" +
                                    sound.name + ") has no clips");
    }
    auto add = [&](std::span<const float> samples, int channels, int rate) {
        if (samples.size() < static_cast<std::size_t>(channels)) {
            throw std::invalid_argument("BuildThemeArt: sound " + std::to_string(sound.id) + " (" +
                                        sound.name + ") has an empty clip");
        }
        auto dance = std::make_shared<const Dance>(AnalyseLoudness(samples, channels, rate),
                                                   sound.family, beatSeconds);
        art.animationNames.push_back("dance_" + std::to_string(art.dances.size()));
        art.dances.push_back(std::move(dance));
    };
    for (const synth::SynthClip& clip : sound.clips) {
        std::span<const float> all(clip.samples);
        if (sound.halfClip) {
            std::size_t half = static_cast<std::size_t>(clip.Frames() / 2) *
                               static_cast<std::size_t>(clip.channels);
            add(all.subspan(0, half), clip.channels, clip.sampleRate);
            add(all.subspan(half), clip.channels, clip.sampleRate);
        } else {
            add(all, clip.channels, clip.sampleRate);
        }
    }
}

}  // namespace

const SoundArt* ThemeArt::FindSound(int id) const {
    if (id < 0 || static_cast<std::size_t>(id) >= sounds.size()) {
        return nullptr;
    }
    return &sounds[static_cast<std::size_t>(id)];
}

std::shared_ptr<const ThemeArt> BuildThemeArt(const synth::ThemeSoundBank& bank) {
    auto art = std::make_shared<ThemeArt>();
    art->themeName = bank.themeName;
    art->palette = PaletteForTheme(bank.themeName);
    const ThemePalette& palette = art->palette;
    const std::string prefix = bank.themeName + "/";
    const bool soft = palette.softShading;

    CharacterSprites grey =
        DrawCharacterSprites(CharacterLook::Default(false, soft), prefix + "default_");
    CharacterSprites white =
        DrawCharacterSprites(CharacterLook::Default(true, soft), prefix + "default_white_");
    art->defaultCharacter = BuildDefaultCharacter(grey, white);
    art->defaultStill = StillSprite(DrawCharacterStill(CharacterLook::Default(false, soft)),
                                    prefix + "default_still");
    art->defaultStillHighlight = StillSprite(DrawCharacterStill(CharacterLook::Default(true, soft)),
                                             prefix + "default_still_white");
    art->default3D = BuildAnimatorDefault(DrawCharacterStill(CharacterLook::Default(true, true)),
                                          prefix + "default_3d");
    art->ui = DrawUiArt(palette, prefix);

    const double beatSeconds = bank.bpm > 0.0 ? 60.0 / bank.bpm : 0.5;
    std::array<int, 4> perFamily{};
    art->sounds.reserve(bank.sounds.size());
    for (const synth::SynthSound& sound : bank.sounds) {
        SoundArt s;
        s.id = sound.id;
        s.name = sound.name;
        s.family = sound.family;
        int& index = perFamily[static_cast<std::size_t>(sound.family)];
        s.color = SoundColor(palette, sound.family, index++);
        const std::string name = prefix + std::to_string(sound.id) + "_";
        AddDances(s, sound, beatSeconds);

        s.icons = DrawSoundIcons(s.color, sound.family, name);
        CharacterLook look = CharacterLook::Performer(s.color, sound.family, soft);
        CharacterSprites sprites = DrawCharacterSprites(look, name);
        std::vector<NamedDance> dances;
        for (std::size_t i = 0; i < s.dances.size(); ++i) {
            dances.push_back({s.animationNames[i], s.dances[i]});
        }
        s.skeleton = BuildPerformerSkeleton(name + "performer", sprites, dances);
        s.multiPart = BuildMultiPartCharacter(name + "parts", sprites, dances);
        s.still = StillSprite(DrawCharacterStill(look), name + "still");
        CharacterLook softLook = CharacterLook::Performer(s.color, sound.family, true);
        s.animator = BuildAnimatorPerformer(DrawCharacterStill(softLook), name + "3d", dances);
        art->sounds.push_back(std::move(s));
    }
    return art;
}

namespace {
std::map<std::string, std::shared_ptr<const ThemeArt>, std::less<>>& Cache() {
    static std::map<std::string, std::shared_ptr<const ThemeArt>, std::less<>> cache;
    return cache;
}
}  // namespace

std::shared_ptr<const ThemeArt> GetThemeArt(const synth::ThemeSoundBank& bank) {
    auto& cache = Cache();
    auto it = cache.find(bank.themeName);
    if (it != cache.end()) {
        return it->second;
    }
    auto art = BuildThemeArt(bank);
    cache.emplace(bank.themeName, art);
    return art;
}

void ClearThemeArtCache() {
    Cache().clear();
}

}  // namespace content::art
