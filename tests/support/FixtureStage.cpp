/*
 * Assembles a whole stage as an object tree, with synthesized clips and marker sprites in place of
 * assets. Build works from the top down: it settles the performers, gives the ThemeManager a
 * prefab builder and two button sprites per sound, then adds slots, picker bar and optional
 * extras, storing each new object in the component field that refers to it.
 * UserData::ModeCurrentPlay is shared state that Build reads once at its start, so it must be set
 * beforehand, as the function returned by Builder does.
 */
#include "tests/support/FixtureStage.h"

#include <cmath>
#include <numbers>

#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiImage.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/runtime/NativeAdHolder.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace FixtureStage {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The reference cast throws std::bad_cast if the transform is of another type, so objects passed
// here must have been created with a RectTransform.
RectTransform& Rt(GameObject& object) {
    return dynamic_cast<RectTransform&>(object.GetTransform());
}

GameObject& MakeRect(GameObject& parent, std::string name, Vector2 center, Vector2 size) {
    GameObject& object = parent.CreateChild<RectTransform>(std::move(name));
    RectTransform& rect = Rt(object);
    rect.SetAnchoredPosition(center);
    rect.SetSizeDelta(size);
    return object;
}

// Returns the component, not the object; callers that need the object go through GetGameObject().
engine::UiImage& MakeImage(GameObject& parent, std::string name, Vector2 center, Vector2 size,
                           engine::Color color = engine::Color::White()) {
    GameObject& object = MakeRect(parent, std::move(name), center, size);
    auto& image = object.AddComponent<engine::UiImage>();
    image.SetColor(color);
    return image;
}

// The image is added along with the button, which is why Build can dereference
// GetComponent<UiImage>() on a button's object without a check.
engine::Button& MakeButton(GameObject& parent, std::string name, Vector2 center, Vector2 size) {
    engine::UiImage& image = MakeImage(parent, std::move(name), center, size);
    return image.GetGameObject().AddComponent<engine::Button>();
}

// Runs when one of the stage's soundBasePrefabs is called, not during Build. The sound id goes
// only into the object's name, and the SoundBase fields point at components of this same object.
engine::GameObject& MakePerformer(engine::Transform* parent, const Performer& performer,
                                  int soundId) {
    GameObject& object =
        GameObject::Create<RectTransform>("Performer" + std::to_string(soundId), parent);
    RectTransform& rect = Rt(object);
    rect.SetSizeDelta({200, 200});
    auto& image = object.AddComponent<engine::UiImage>();
    auto& source = object.AddComponent<engine::AudioSource>();
    auto& sound = object.AddComponent<SoundBase>();
    sound.m_RectTransform = rect;
    sound.imgVisual = image;
    sound.audioSource = source;
    sound._sounds = performer.clips;
    sound._soundSpines = performer.animationNames;
    sound.isLoopSpecial = performer.isLoopSpecial;
    sound.timeExit = performer.timeExit;
    sound.isHasEvent = performer.isHasEvent;
    sound.isLogEventRat = performer.isLogEventRat;
    return object;
}

}  // namespace

// Only the rect is filled in. Sound 3 gets x = 103 for its on-look and 203 for its off-look; the
// two ranges stay apart for up to 100 sounds, as sound 100's on-mark would equal sound 0's
// off-mark.
engine::Sprite MarkSprite(float mark, float width, float height) {
    engine::Sprite sprite;
    sprite.rect = engine::Rect{mark, 0.0f, width, height};
    return sprite;
}

// A negative frame count gives an empty clip, and a burst that would pass the end is cut there:
// with 24000 frames, offset 23000 and a 1500-frame burst, 1000 samples are written. The offset
// must be zero or more, since the loops check only the upper end.
engine::AudioClipPtr MakeBurstClip(std::string name, long frames, long offset, float amplitude,
                                   float frequency, long burstFrames, int sampleRate) {
    std::vector<float> data(static_cast<std::size_t>(std::max(0L, frames)), 0.0f);
    for (long i = 0; i < burstFrames && offset + i < frames; ++i) {
        const double t = static_cast<double>(i) / sampleRate;
        // Falls in a straight line from 1 at the first sample to 1/burstFrames at the last. The
        // cosine is 1 at t = 0, so the first sample equals the amplitude.
        const double decay = 1.0 - static_cast<double>(i) / static_cast<double>(burstFrames);
        data[static_cast<std::size_t>(offset + i)] = static_cast<float>(
            amplitude * decay * std::cos(2.0 * std::numbers::pi * frequency * t));
    }
    // A cosine crosses zero; nudge exact zeros so the burst is one unbroken run of sound.
    for (long i = 0; i < burstFrames && offset + i < frames; ++i) {
        float& sample = data[static_cast<std::size_t>(offset + i)];
        if (sample == 0.0f) {
            sample = 1e-4f;
        }
    }
    return engine::AudioClip::Create(std::move(name), std::move(data), 1, sampleRate);
}

// Bursts last 1500 frames and start 2000 apart, so 500 silent frames separate neighbours and no
// two overlap within a loop. For k = 2 the burst starts at frame 4000 with amplitude 0.16 at 660
// Hz. The loop must be long enough for the count: at 0.5 s and 48000 Hz it has 24000 frames, so
// sound 12 would start at the very end and be silent.
std::vector<Performer> DefaultPerformers(int count, float timeLoop, int sampleRate) {
    std::vector<Performer> performers;
    // Rounding keeps a frame that truncation would lose: 0.7f is slightly below 0.7, so at 48000
    // Hz the product is just under 33600.
    const long loopFrames = std::lround(static_cast<double>(timeLoop) * sampleRate);
    for (int k = 0; k < count; ++k) {
        Performer performer;
        performer.clips.push_back(
            MakeBurstClip("fixture_" + std::to_string(k), loopFrames, DefaultOffset(k),
                          0.12f + 0.02f * k, 220.0f * static_cast<float>(k + 1), 1500, sampleRate));
        performer.animationNames = {"sing"};
        performers.push_back(std::move(performer));
    }
    return performers;
}

// Returns the stage root in both cases; when it makes the canvas itself, the canvas is the root's
// parent and not the result.
engine::GameObject& Build(engine::Transform* parent, const Setup& setup) {
    const bool dj = UserData::ModeCurrentPlay == ModePlay::Dj;
    if (!parent) {
        GameObject& canvas = GameObject::Create<RectTransform>("Canvas");
        canvas.AddComponent<engine::Canvas>();
        parent = &canvas.GetTransform();
    }
    GameObject& root = GameObject::Create<RectTransform>(setup.name, parent);
    Rt(root).SetSizeDelta({1080, 1920});
    // Fields first: the stage reads them in Start, after the whole tree exists.
    ThemeManager& stage = root.AddComponent<ThemeManager>();
    stage.timeLoop = setup.timeLoop;
    stage.isThemeJingleBell = setup.isThemeJingleBell;
    stage.isThemeMarble = setup.isThemeMarble;
    stage.isThemeDoiMau = setup.isThemeDoiMau;

    // Without given performers there is one per slot, and at least one even with no slots. The
    // number of picker buttons follows this list, not the slot count.
    std::vector<Performer> performers =
        setup.performers.empty()
            ? DefaultPerformers(std::max(setup.slotCount, 1), setup.timeLoop, setup.sampleRate)
            : setup.performers;
    for (std::size_t k = 0; k < performers.size(); ++k) {
        Performer performer = performers[k];
        const int id = static_cast<int>(k);
        // The builder holds its own copies of the performer and id because it can be called after
        // Build has returned, when the local list is gone. The index is the sound id, so the
        // prefab and both sprite lists must grow together.
        stage.soundBasePrefabs.push_back([performer, id](engine::Transform* under) -> GameObject& {
            return MakePerformer(under, performer, id);
        });
        stage.sprButtonUIOns.push_back(MarkSprite(MarkOn + static_cast<float>(k), 160, 160));
        stage.sprButtonUIOffs.push_back(MarkSprite(MarkOff + static_cast<float>(k), 160, 160));
    }

    // These looks and materials are made in both play modes, whereas the second visual on each
    // slot is added in normal mode only.
    if (setup.isThemeDoiMau) {
        stage._normalMode = MakeRect(root, "NormalLook", {0, 0}, {10, 10});
        stage._beatMode = MakeRect(root, "BeatLook", {0, 0}, {10, 10});
        stage._newBackgroundAtNormalMode = MakeRect(root, "NewBackground", {0, 0}, {10, 10});
        stage._newBackgroundAtNormalMode->SetActive(false);
        stage._mat1 = std::make_shared<engine::Material>("beat_even");
        stage._mat2 = std::make_shared<engine::Material>("beat_odd");
        stage._mat3 = std::make_shared<engine::Material>("normal");
    }

    GameObject& slotRow = MakeRect(root, "Slots", {0, 300}, {1080, 400});
    // The slots share a width of 1000 centred on zero, and max() avoids a division by zero. Five
    // slots give a step of 200, centres from -400 to 400 and a size of 190; with four the step is
    // 250 and the size reaches its cap of 240.
    const float slotStep = 1000.0f / static_cast<float>(std::max(setup.slotCount, 1));
    for (int i = 0; i < setup.slotCount; ++i) {
        const float x = -500.0f + slotStep * (static_cast<float>(i) + 0.5f);
        const float size = std::min(240.0f, slotStep - 10.0f);
        engine::Button& button =
            MakeButton(slotRow, "Slot" + std::to_string(i), {x, 0}, {size, size});
        GameObject& object = button.GetGameObject();
        auto& slot = object.AddComponent<SoundSlotTheme>();
        slot.Id = i;
        slot.btnSlot = button;
        slot.rectSlot = Rt(object);
        slot.imgDefault = *object.GetComponent<engine::UiImage>();
        slot.sprNormal = MarkSprite(MarkSlotNormal, size, size);
        slot.sprHighligh = MarkSprite(MarkSlotHighlight, size, size);
        // Inset by 10 on each side and taken out of raycasts, so the slot's own image stays the
        // touch target.
        engine::UiImage& look = MakeImage(object, "Default", {0, 0}, {size - 20, size - 20});
        look.SetRaycastTarget(false);
        slot.rectVisualDefault = Rt(look.GetGameObject());
        slot.transSpawn = MakeRect(object, "Spawn", {0, 0}, {size, size}).GetTransform();
        // One parent for the three buttons, so a single SetActive hides or shows them together.
        // For a slot of size 190 its centre is at 145 and its near edge at 105, which leaves 10
        // clear of the slot's edge at 95.
        GameObject& controls = MakeRect(object, "Controls", {0, size / 2 + 50}, {size, 80});
        slot.objButtonParent = controls;
        engine::Button& mute = MakeButton(controls, "Mute", {-80, 0}, {70, 70});
        engine::Button& solo = MakeButton(controls, "Solo", {0, 0}, {70, 70});
        engine::Button& del = MakeButton(controls, "Delete", {80, 0}, {70, 70});
        slot.btnMute = mute;
        slot.btnMuteOther = solo;
        slot.btnDelete = del;
        slot.imgMute = *mute.GetGameObject().GetComponent<engine::UiImage>();
        slot.imgMuteOther = *solo.GetGameObject().GetComponent<engine::UiImage>();
        slot.sprMuteOn = MarkSprite(MarkMuteOn, 70, 70);
        slot.sprMuteOff = MarkSprite(MarkMuteOff, 70, 70);
        slot.sprMuteOtherOn = MarkSprite(MarkSoloOn, 70, 70);
        slot.sprMuteOtherOff = MarkSprite(MarkSoloOff, 70, 70);
        controls.SetActive(false);
        // Indices that match no slot are ignored. A listed slot gets its badge in either mode, but
        // in a different field: _gbAdsModeDj for DJ, objAds otherwise.
        const bool lockable = std::find(setup.lockableSlots.begin(), setup.lockableSlots.end(),
                                        i) != setup.lockableSlots.end();
        // The run bar, loading mark and mute mark start inactive, while the icon and the badge are
        // left active.
        if (dj) {
            GameObject& run = MakeRect(object, "Run", {0, -size / 2 - 20}, {size, 20});
            engine::UiImage& fill = MakeImage(run, "Fill", {0, 0}, {size, 20});
            fill.SetType(engine::UiImage::Type::Filled);
            fill.SetRaycastTarget(false);
            slot._gbRun = run;
            slot._imgFillLoop = fill;
            run.SetActive(false);
            slot._gbLoading = MakeRect(object, "Loading", {0, 0}, {40, 40});
            slot._gbLoading->SetActive(false);
            slot._gbMute = MakeRect(object, "MuteMark", {0, 0}, {40, 40});
            slot._gbMute->SetActive(false);
            engine::UiImage& icon = MakeImage(object, "DjIcon", {0, 0}, {100, 100});
            icon.SetRaycastTarget(false);
            slot._imgDjSound = icon;
            if (lockable) {
                slot._gbAdsModeDj =
                    MakeRect(object, "AdsDj", {size / 2 - 20, size / 2 - 20}, {40, 40});
            }
            // The default of -1 equals no index, so nothing is marked unless the setup asks for
            // it. The same two numbers pick slots here and picker buttons in normal mode.
            slot.BtnKeyChangeAllModeDJ = i == setup.changeAllSound;
            slot.BtnKeyChangeBgModeDJ = i == setup.changeBgSound;
        } else if (lockable) {
            slot.objAds = MakeRect(object, "Ads", {size / 2 - 20, size / 2 - 20}, {40, 40});
        }
        if (setup.isThemeDoiMau && !dj) {
            engine::UiImage& second = MakeImage(object, "Visual2", {0, 0}, {size - 20, size - 20});
            second.SetRaycastTarget(false);
            slot._visual2InThemeDoiMau = Rt(second.GetGameObject());
            slot._imgVisual2InThemeDoiMau = second;
            second.GetGameObject().SetActive(false);
        }
        stage.slots.push_back(slot);
    }

    // A DJ stage has no picker bar, so soundButtonUIs stays empty there. Spacing works as for the
    // slots, with a cap of 180: five buttons have a step of 200 and reach the cap, eight have a
    // step of 125 and a size of 115.
    if (!dj) {
        GameObject& bar = MakeRect(root, "Bar", {0, -700}, {1080, 240});
        const int buttons = static_cast<int>(performers.size());
        const float step = 1000.0f / static_cast<float>(std::max(buttons, 1));
        for (int k = 0; k < buttons; ++k) {
            const float x = -500.0f + step * (static_cast<float>(k) + 0.5f);
            const float size = std::min(180.0f, step - 10.0f);
            engine::UiImage& back = MakeImage(bar, "Sound" + std::to_string(k), {x, 0},
                                              {size, size}, engine::Color{0.2f, 0.2f, 0.2f, 1.0f});
            GameObject& object = back.GetGameObject();
            auto& button = object.AddComponent<SoundButtonUI>();
            engine::UiImage& icon = MakeImage(object, "Icon", {0, 0}, {size - 20, size - 20});
            button.imgIcon = icon;
            button.rectDrag = Rt(icon.GetGameObject());
            GameObject& lock = MakeRect(object, "Lock", {size / 2 - 20, size / 2 - 20}, {40, 40});
            lock.SetActive(false);
            button.objLock = lock;
            button.BtnKeyChangeAll = k == setup.changeAllSound;
            button.BtnKeyChangeBg = k == setup.changeBgSound;
            stage.soundButtonUIs.push_back(button);
        }
    }
    // The tutorial starts inactive, and _tutorial is assigned only when the setup asks for one.
    if (setup.withTutorial) {
        GameObject& tutorial = MakeRect(root, "Tutorial", {0, -500}, {100, 100});
        tutorial.SetActive(false);
        stage._tutorial = tutorial;
    }
    if (setup.withNativeAd) {
        GameObject& native = MakeRect(root, "NativeAd", {0, -880}, {1000, 150});
        stage.nativeAdHolder = native.AddComponent<Kivo::Runtime::NativeAdHolder>();
    }
    return root;
}

// The setup is made anew on each call, so stages built from the same builder do not share clips.
// The play mode stays changed after the call, so the stage built last decides what later readers
// see.
engine::PrefabBuilder Builder(bool dj) {
    return [dj](engine::Transform* parent) -> GameObject& {
        // The slots' controls depend on the play mode, so the stage sets it for itself.
        UserData::ModeCurrentPlay = dj ? ModePlay::Dj : ModePlay::Normal;
        Setup setup;
        setup.name = "FixtureStage";
        setup.slotCount = 5;
        setup.timeLoop = 2.0f;
        setup.performers = DefaultPerformers(5, setup.timeLoop);
        return Build(parent, setup);
    };
}

// Each path is checked on its own, and an entry already present under it is kept, not replaced.
void Register() {
    if (!engine::Resources::Exists(ResourcePath)) {
        engine::Resources::Register(ResourcePath, Builder(false));
    }
    if (!engine::Resources::Exists(ResourcePathDj)) {
        engine::Resources::Register(ResourcePathDj, Builder(true));
    }
}

}  // namespace FixtureStage
