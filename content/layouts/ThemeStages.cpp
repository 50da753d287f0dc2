/*
 * Builds the object tree of a theme's stage in code: backgrounds, slots, picker bar, tutorial hand
 * and ad holder, with their components wired to a ThemeManager. BuildThemeStage gathers the
 * theme's spec, sound clips and art into one StageInputs and passes it to the helpers; performers
 * are not created then, but handed to the stage as builders that run later. PrefetchThemeStage may
 * load clips and art on a worker beforehand, and BuildThemeStage then takes that result, waiting
 * for it if need be, or loads everything itself. Finished art stays in a cache keyed by mode and
 * index. The art cache and the pending list have no lock, so the functions that use them belong on
 * one thread; the workers touch neither. FillThemeLists and RegisterThemeStages publish the same
 * builders to the game manager and to the resource registry.
 */
#include "content/layouts/ThemeStages.h"

#include <algorithm>
#include <future>
#include <map>
#include <optional>
#include <utility>

#include "content/art/CharacterRig.h"
#include "content/art/FreedMemory.h"
#include "content/synth/BuiltInThemes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/SkeletonGraphic.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Material.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/data/ModePlay.h"
#include "game/data/UserData.h"
#include "game/runtime/MultiSpineVisual.h"
#include "game/runtime/NativeAdHolder.h"
#include "game/runtime/SpineAnim.h"
#include "game/screens/ScreenBackdrop.h"
#include "game/screens/ScreenLayout.h"
#include "game/screens/StageKeyboard.h"
#include "game/screens/TutorialHand.h"
#include "game/stage/GameManager.h"
#include "game/stage/SoundBase.h"
#include "game/stage/SoundButtonUI.h"
#include "game/stage/SoundSlotTheme.h"
#include "game/stage/ThemeManager.h"

namespace content::layouts {
namespace {

using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// Zero alpha: a normal slot's picture gets this colour so that it can take touches without being
// seen.
constexpr engine::Color Clear{1.0f, 1.0f, 1.0f, 0.0f};
constexpr engine::Color BarColor{0.08f, 0.07f, 0.13f, 0.85f};
constexpr engine::Color PlaceColor{0.2f, 0.19f, 0.3f, 1.0f};
constexpr engine::Color KeyLabelBack{0.05f, 0.04f, 0.09f, 0.7f};
// Characters are drawn about 360 units tall with their origin between the feet.
constexpr float CharacterScale = 0.72f;

using Kivo::Runtime::MakeRect;
using Kivo::Runtime::Rect;

// Keeps the sprite's aspect inside the given size. Callers that stretch a picture over the canvas
// turn that off again, and callers whose picture lies over something touchable turn its raycast
// target off.
engine::UiImage& MakeImage(GameObject& parent, const std::string& name, Vector2 center,
                           Vector2 size, const engine::Sprite& sprite,
                           engine::Color color = engine::Color::White()) {
    auto& image = MakeRect(parent, name, center, size).AddComponent<engine::UiImage>();
    image.SetSprite(sprite);
    image.SetColor(color);
    image.SetPreserveAspect(true);
    return image;
}

// The button sits on the same object as its image, and BuildSlot relies on this when it fetches
// the mute and solo images back from their buttons.
engine::Button& MakeButton(GameObject& parent, const std::string& name, Vector2 center,
                           Vector2 size, const engine::Sprite& sprite) {
    engine::UiImage& image = MakeImage(parent, name, center, size, sprite);
    return image.GetGameObject().AddComponent<engine::Button>();
}

// The key that plays a pad, a singer or a sound bar place, small in its top-left corner.
void KeyLabel(GameObject& parent, const std::string& key, Vector2 corner, float fontSize) {
    if (key.empty()) {
        return;
    }
    // The fixed name is how the label is found again: BuildPicker looks it up to hide the labels
    // of the later rows.
    GameObject& object =
        MakeRect(parent, StageKeyboard::KeyLabelName, corner, {fontSize * 1.6f, fontSize * 1.3f});
    engine::UiImage& back = object.AddComponent<engine::UiImage>();
    back.SetColor(KeyLabelBack);
    // The label lies on top of a touchable pad or button, so neither its back nor its text may
    // take the touch.
    back.SetRaycastTarget(false);
    GameObject& textObject = MakeRect(object, "Key", {0, 0}, {fontSize * 1.6f, fontSize * 1.3f});
    auto& text = textObject.AddComponent<engine::Text>();
    text.SetText(key);
    text.SetFontSize(fontSize);
    text.SetColor(engine::Color::White());
    text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    text.SetWrap(false);
    text.SetRaycastTarget(false);
}

bool Contains(const std::vector<int>& ids, int id) {
    return std::find(ids.begin(), ids.end(), id) != ids.end();
}

// Names an object after its place in a list: Indexed("slots", 3) gives "slots[3]".
std::string Indexed(const std::string& field, int i) {
    return field + "[" + std::to_string(i) + "]";
}

// A skeletal character whose origin sits at `feet` in its parent.
Kivo::Runtime::SpineAnim& MakeSkeleton(GameObject& parent, const std::string& name,
                                       std::shared_ptr<const engine::SkeletonData> data,
                                       const std::string& skin, const std::string& animation,
                                       Vector2 feet) {
    GameObject& object = MakeRect(parent, name, feet, {10, 10});
    // At this scale a character of 360 units stands about 259 tall, which fits the 300 units of a
    // normal slot.
    object.GetTransform().SetLocalScale({CharacterScale, CharacterScale, 1.0f});
    auto& graphic = object.AddComponent<engine::SkeletonGraphic>();
    graphic.Initialize(std::move(data), skin, animation, true);
    graphic.SetRaycastTarget(false);
    auto& spine = object.AddComponent<Kivo::Runtime::SpineAnim>();
    spine.skeletonUI = graphic;
    return spine;
}

// Performer builders hold a copy of this struct. The shared pointers in it keep the clips and art
// alive for as long as a builder may still run, even after BuildThemeStage has returned.
struct StageInputs {
    ThemeStageSpec spec;
    sounds::ThemeClipsPtr clips;
    std::shared_ptr<const art::ThemeArt> art;
};

// The performer of sound `id` as the slot's spawn makes it.
GameObject& MakePerformer(engine::Transform* parent, const StageInputs& in, int id) {
    // The id indexes clips and art alike, so both must hold an entry for each id below the spec's
    // soundCount.
    const sounds::SoundClips& clips = in.clips->sounds[static_cast<std::size_t>(id)];
    const art::SoundArt& look = in.art->sounds[static_cast<std::size_t>(id)];
    GameObject& object = GameObject::Create<RectTransform>(Indexed("soundBasePrefabs", id), parent);
    Rect(object).SetSizeDelta({230, 300});
    auto& sound = object.AddComponent<SoundBase>();
    sound.m_RectTransform = Rect(object);
    sound.audioSource = object.AddComponent<engine::AudioSource>();
    sound._sounds = clips.clips;
    sound._soundSpines = look.animationNames;
    sound.isLoopSpecial = clips.IsLoopSpecial();
    // A listed sound without a positive period keeps the default timeExit.
    if (Contains(in.spec.timeExitSounds, id) && clips.periodSeconds > 0.0) {
        sound.timeExit = static_cast<float>(clips.periodSeconds);
    }
    sound.isHasEvent = Contains(in.spec.eventSounds, id);
    sound.isLogEventRat = in.spec.logRat;
    // The starting animation is the first in the list; the check comes first because front() must
    // not be called on an empty list.
    const std::string first = look.animationNames.empty() ? "" : look.animationNames.front();
    // The performer is 300 tall around its centre, so its lower edge is at -150 and the feet stand
    // 10 above it.
    const Vector2 feet{0.0f, -140.0f};
    switch (in.spec.visual) {
        case VisualKind::Skeleton:
            sound.spineAnim =
                MakeSkeleton(object, "spineAnim", look.skeleton, art::SkinPerformer, first, feet);
            break;
        case VisualKind::MultiPart: {
            GameObject& holder = MakeRect(object, "multiSpineAnim", feet, {10, 10});
            // The holder carries the character scale for the whole figure, so skeletons and
            // pictures placed under it share the same units.
            holder.GetTransform().SetLocalScale({CharacterScale, CharacterScale, 1.0f});
            auto& multi = holder.AddComponent<Kivo::Runtime::MultiSpineVisual>();
            const art::MultiPartCharacter& parts = look.multiPart;
            multi._bodySpine = MakeSkeleton(holder, "_bodySpine", parts.body, "", first, {0, 0});
            multi._headSpine = MakeSkeleton(holder, "_headSpine", parts.head, "", first, {0, 0});
            multi._mouthSpine = MakeSkeleton(holder, "_mouthSpine", parts.mouth, "", first, {0, 0});
            multi._handSpine = MakeSkeleton(holder, "_handSpine", parts.hand, "", first, {0, 0});
            for (auto* spine : {multi._bodySpine.Get(), multi._headSpine.Get(),
                                multi._mouthSpine.Get(), multi._handSpine.Get()}) {
                // MakeSkeleton has already scaled each part by 0.72. Under the scaled holder that
                // would apply twice and give about 0.52, so the parts go back to 1.
                spine->GetGameObject().GetTransform().SetLocalScale({1, 1, 1});
            }
            // Makes an optional picture at its sprite's own size. A sprite without a texture
            // yields null, and the matching field of the visual then stays unset.
            const auto picture = [&](const char* name, const engine::Sprite& sprite,
                                     Vector2 at) -> engine::UiImage* {
                if (!sprite.texture) {
                    return nullptr;
                }
                engine::UiImage& image =
                    MakeImage(holder, name, at, {sprite.rect.width, sprite.rect.height}, sprite);
                image.SetRaycastTarget(false);
                return &image;
            };
            if (auto* eyes = picture("_imgEyes", parts.eyes, parts.eyesPosition)) {
                multi._imgEyes = *eyes;
            }
            if (auto* acc = picture("_imgAcc", parts.accessory, parts.accessoryPosition)) {
                multi._imgAcc = *acc;
            }
            if (auto* hand = picture("_imgHand", parts.handProp, parts.handPropPosition)) {
                multi._imgHand = *hand;
            }
            sound.multiSpineAnim = multi;
            break;
        }
        case VisualKind::Image: {
            engine::UiImage& image = MakeImage(object, "imgVisual", {0, 0}, {230, 260}, look.still);
            image.SetRaycastTarget(false);
            sound.imgVisual = image;
            break;
        }
        case VisualKind::Animator: {
            // The animator poses the picture's object: lift, squash and sway.
            // The animator sets its object's local position, so the feet are placed one above.
            GameObject& stand = MakeRect(object, "Feet3D", {0, -130}, {10, 10});
            // The pivot lies at the feet and the picture's centre 130 above it, half of its 260
            // height. The picture ends up centred on the performer again (-130 + 130 = 0), while
            // squash and sway work from its lower edge.
            GameObject& pivot = MakeRect(stand, "Pivot3D", {0, 0}, {10, 10});
            engine::UiImage& image = MakeImage(pivot, "Body3D", {0, 130}, {230, 260}, look.still);
            image.SetRaycastTarget(false);
            auto& animator = pivot.AddComponent<engine::Animator>();
            look.animator.AddStatesTo(animator);
            sound.anim3D = animator;
            break;
        }
    }
    return object;
}

// Normal stage: seven places in two rows over the picker bar.
Vector2 NormalSlotPlace(int i, int count) {
    // An odd count puts the extra slot in the top row. With 7 slots the rows hold 4 and 3: slot 0
    // lands at (-375, 420) and slot 4, the first of the lower row, at (-250, 80).
    const int firstRow = (count + 1) / 2;
    const bool top = i < firstRow;
    const int inRow = top ? i : i - firstRow;
    const int rowCount = top ? firstRow : count - firstRow;
    const float step = 250.0f;
    // Centres the row on x = 0: four slots stand at -375, -125, 125 and 375, three at -250, 0 and
    // 250.
    const float x = (static_cast<float>(inRow) - static_cast<float>(rowCount - 1) / 2.0f) * step;
    return {x, top ? 420.0f : 80.0f};
}

// DJ stage: a grid of pads, four to a row.
Vector2 DjSlotPlace(int i, int count) {
    const int columns = 4;
    // Rounds up, so a partly filled last row still counts: 9 pads make 3 rows.
    const int rows = (count + columns - 1) / columns;
    const int row = i / columns;
    const float x = (static_cast<float>(i % columns) - 1.5f) * 250.0f;
    // Keeps the grid centred on y = 120 whatever the number of rows. Three rows lie at 370, 120
    // and -130, four at 495, 245, -5 and -255.
    const float top = 120.0f + 125.0f * static_cast<float>(rows - 1);
    return {x, top - 250.0f * static_cast<float>(row)};
}

// Builds one slot and appends it to the stage. Children are drawn in the order they are made, so
// moving a block here changes what covers what. Fields that belong to the other mode or to a
// feature the theme lacks are left unset.
void BuildSlot(GameObject& row, ThemeManager& stage, const StageInputs& in, int i, bool dj) {
    const art::ThemeArt& look = *in.art;
    const Vector2 size = dj ? Vector2{220, 220} : Vector2{230, 300};
    const Vector2 place =
        dj ? DjSlotPlace(i, in.spec.slotCount) : NormalSlotPlace(i, in.spec.slotCount);
    // The slot's own picture only takes the touches.
    engine::Button& button = MakeButton(row, Indexed("slots", i), place, size, {});
    GameObject& object = button.GetGameObject();
    // A DJ pad shows its own square, while a normal slot is invisible and shows just its
    // character.
    object.GetComponent<engine::UiImage>()->SetColor(dj ? PlaceColor : Clear);
    auto& slot = object.AddComponent<SoundSlotTheme>();
    slot.Id = i;
    slot.btnSlot = button;
    slot.rectSlot = Rect(object);
    GameObject& glow =
        MakeImage(object, "objHightLight", {0, 0}, size * 1.2f, look.ui.highlight).GetGameObject();
    glow.GetComponent<engine::UiImage>()->SetRaycastTarget(false);
    glow.SetActive(false);
    if (!dj) {
        slot.objHightLight = glow;
        GameObject& visual = MakeRect(object, "rectVisualDefault", {0, 0}, size);
        slot.rectVisualDefault = Rect(visual);
        if (in.spec.threeD) {
            // Same arrangement as in MakePerformer: the animator moves the pivot, so the offset to
            // the feet has to sit on a parent of its own.
            GameObject& feet = MakeRect(visual, "Feet3D", {0, -130}, {10, 10});
            GameObject& pivot = MakeRect(feet, "default3D", {0, 0}, {10, 10});
            engine::UiImage& still =
                MakeImage(pivot, "Still", {0, 130}, {230, 260}, look.defaultStill);
            still.SetRaycastTarget(false);
            auto& animator = pivot.AddComponent<engine::Animator>();
            look.default3D.AddStatesTo(animator);
            // Both fields refer to the one animator, so a state set through either shows on the
            // same picture.
            slot.default3D = animator;
            slot._anim = animator;
        } else {
            slot.defaulSpine = MakeSkeleton(visual, "defaulSpine", look.defaultCharacter,
                                            art::SkinDefault, "idle", {0, -140});
        }
    }
    if (dj) {
        // The pad's icon lies under its performer.
        engine::UiImage& icon =
            MakeImage(object, "_imgDjSound", {0, 0}, {160, 160}, look.sounds[i].icons.off);
        icon.SetRaycastTarget(false);
        slot._imgDjSound = icon;
    }
    GameObject& spawn = MakeRect(object, "transSpawn", {0, dj ? 10.0f : 0.0f}, size);
    if (dj) {
        // A performer of 230 x 300 measures about 166 x 216 at this scale and so fits the 220 pad.
        spawn.GetTransform().SetLocalScale({0.72f, 0.72f, 1.0f});
    }
    slot.transSpawn = spawn.GetTransform();

    // The row is 90 tall and centred 55 above the slot's top edge, which leaves a gap of 10
    // between them. For a normal slot the centre is at 150 + 55 = 205, for a pad at 110 + 55 =
    // 165.
    GameObject& controls = MakeRect(object, "objButtonParent", {0, size.y / 2 + 55}, {size.x, 90});
    slot.objButtonParent = controls;
    constexpr float Side = art::SlotControlSize;
    const Vector2 controlSize{Side, Side};
    slot.btnMute = MakeButton(controls, "btnMute", {-Side, 0}, controlSize, look.ui.muteOff);
    slot.btnMuteOther = MakeButton(controls, "btnMuteOther", {0, 0}, controlSize, look.ui.soloOff);
    slot.btnDelete =
        MakeButton(controls, "btnDelete", {Side, 0}, controlSize, look.ui.deleteButton);
    // Has to follow the creation of the buttons, as the images are read from the buttons' own
    // objects.
    slot.imgMute = *slot.btnMute->GetGameObject().GetComponent<engine::UiImage>();
    slot.imgMuteOther = *slot.btnMuteOther->GetGameObject().GetComponent<engine::UiImage>();
    // The slot gets both looks of each toggle; the buttons were made with the off look, so a new
    // slot starts neither muted nor solo.
    slot.sprMuteOn = look.ui.muteOn;
    slot.sprMuteOff = look.ui.muteOff;
    slot.sprMuteOtherOn = look.ui.soloOn;
    slot.sprMuteOtherOff = look.ui.soloOff;
    // Hidden at the start, when the slot has no performer to control.
    controls.SetActive(false);

    const bool lockable = Contains(in.spec.lockableSlots, i);
    if (dj) {
        GameObject& run = MakeRect(object, "_gbRun", {0, 0}, size);
        engine::UiImage& fill = MakeImage(run, "_imgFillLoop", {0, 0}, size, look.ui.djRunningFill);
        // A radial fill lets the overlay be drawn as a part of a circle, by its fill amount,
        // instead of as a whole picture.
        fill.SetType(engine::UiImage::Type::Filled);
        fill.SetFillMethod(engine::FillMethod::Radial360);
        fill.SetRaycastTarget(false);
        slot._gbRun = run;
        slot._imgFillLoop = fill;
        // The running, waiting and mute overlays are each switched off here, so a fresh pad shows
        // none of them.
        run.SetActive(false);
        engine::UiImage& waiting = MakeImage(object, "_gbLoading", {0, 0}, size, look.ui.djWaiting);
        waiting.SetRaycastTarget(false);
        slot._gbLoading = waiting.GetGameObject();
        slot._gbLoading->SetActive(false);
        engine::UiImage& muted = MakeImage(object, "_gbMute", {0, 0}, size, look.ui.djMuteOverlay);
        muted.SetRaycastTarget(false);
        slot._gbMute = muted.GetGameObject();
        slot._gbMute->SetActive(false);
        // Without a lock the badge is not made at all and its field stays unset; the normal branch
        // does the same with objAds.
        if (lockable) {
            engine::UiImage& badge =
                MakeImage(object, "_gbAdsModeDj", {75, 75}, {80, 80}, look.ui.lockBadge);
            badge.SetRaycastTarget(false);
            slot._gbAdsModeDj = badge.GetGameObject();
        }
        // Slot index and sound id can be compared because a DJ stage has one slot per sound. An
        // unset id is -1 and matches no slot, so both flags are then false.
        slot.BtnKeyChangeAllModeDJ = i == in.spec.changeAllSound;
        slot.BtnKeyChangeBgModeDJ = i == in.spec.changeBgSound;
    } else {
        if (lockable) {
            engine::UiImage& badge =
                MakeImage(object, "objAds", {80, 110}, {90, 90}, look.ui.lockBadge);
            badge.SetRaycastTarget(false);
            slot.objAds = badge.GetGameObject();
        }
        // The highlighted still is made just for colour-changing themes. It lies over the slot at
        // the same size as the character's still and starts hidden.
        if (in.spec.colourChange) {
            engine::UiImage& second = MakeImage(object, "_visual2InThemeDoiMau", {0, 0}, {230, 260},
                                                look.defaultStillHighlight);
            second.SetRaycastTarget(false);
            slot._visual2InThemeDoiMau = Rect(second.GetGameObject());
            slot._imgVisual2InThemeDoiMau = second;
            second.GetGameObject().SetActive(false);
        }
    }
    // Last, so it is drawn over the performer.
    if (dj) {
        // The offsets count from the slot's centre to its top-left corner: (-80, 84) on a pad,
        // (-85, 124) on a normal slot.
        KeyLabel(object, StageKeyboard::PadKey(i), {-size.x / 2 + 30, size.y / 2 - 26}, 36.0f);
    } else {
        KeyLabel(object, StageKeyboard::SlotKey(i), {-size.x / 2 + 30, size.y / 2 - 26}, 40.0f);
    }
    // Slots are built in rising order, so the position in this list equals the slot's Id.
    stage.slots.push_back(slot);
}

// Lays out the bar as a grid of nine columns, 116 apart across and 120 down. Place 0 is at (-464,
// 120) in the bar and place 10, second in the second row, at (-348, 0). Three rows fit the bar's
// 380 height; a fourth would be centred at -240, below the lower edge at -190. BuildThemeStage
// repeats this grid to aim the tutorial hand, so the two must change together.
void BuildPicker(GameObject& root, ThemeManager& stage, const StageInputs& in) {
    const art::ThemeArt& look = *in.art;
    GameObject& bar = MakeRect(root, "Bar", {0, -380}, {1080, 380});
    bar.AddComponent<engine::UiImage>().SetColor(BarColor);
    const int columns = 9;
    for (int k = 0; k < PickerPlaces; ++k) {
        const Vector2 at{(static_cast<float>(k % columns) - 4.0f) * 116.0f,
                         120.0f - 120.0f * static_cast<float>(k / columns)};
        // Places past the theme's last sound get a plain square and no SoundButtonUI. A sound id
        // at or beyond PickerPlaces gets no button.
        if (k >= in.spec.soundCount) {
            // An empty place keeps the bar's grid for the larger themes.
            MakeImage(bar, "Place" + std::to_string(k), at, {104, 104}, {}, PlaceColor)
                .SetRaycastTarget(false);
            continue;
        }
        engine::UiImage& back =
            MakeImage(bar, Indexed("soundButtonUIs", k), at, {108, 108}, {}, PlaceColor);
        GameObject& object = back.GetGameObject();
        auto& button = object.AddComponent<SoundButtonUI>();
        engine::UiImage& icon =
            MakeImage(object, "imgIcon", {0, 0}, {104, 104}, look.sounds[k].icons.off);
        button.imgIcon = icon;
        // The part to drag is the icon, not the square behind it, so the place stays in the bar
        // while its icon moves.
        button.rectDrag = Rect(icon.GetGameObject());
        engine::UiImage& lock = MakeImage(object, "objLock", {34, 34}, {48, 48}, look.ui.lockBadge);
        lock.SetRaycastTarget(false);
        lock.GetGameObject().SetActive(false);
        button.objLock = lock.GetGameObject();
        // The digit that picks this sound while its row is the keyboard's (the first at the
        // start).
        KeyLabel(object, std::to_string(k % columns + 1), {-34, 36}, 30.0f);
        // Labels repeat in each row: place 0 and place 9 both read "1". Showing just the first
        // row's keeps a digit from pointing at two sounds. Find succeeds here because the key text
        // is never empty, so KeyLabel has made the object.
        if (k >= columns) {
            object.Find(StageKeyboard::KeyLabelName)->SetActive(false);
        }
        button.BtnKeyChangeAll = k == in.spec.changeAllSound;
        button.BtnKeyChangeBg = k == in.spec.changeBgSound;
        // Only real sounds are added, so an index in this list is also the sound id.
        stage.soundButtonUIs.push_back(button);
    }
}

// A white pointing hand with a dark outline, its index finger up; the fingertip is at
// HandTip of the 120 x 150 picture (pixels from its top-left corner).
constexpr Vector2 HandSize{120.0f, 150.0f};
// The index finger spans x 40 to 64 and starts at y 4, so this point is on its centre line, 2
// pixels below its end.
constexpr Vector2 HandTip{52.0f, 6.0f};

// Drawn once, on the first call, and kept until the program ends, so the returned reference stays
// valid and later stages reuse the picture.
const engine::Sprite& HandSprite() {
    static const engine::Sprite sprite = [] {
        engine::Image image(static_cast<int>(HandSize.x), static_cast<int>(HandSize.y));
        engine::Painter painter(image);
        // Draws the whole hand with each part widened by grow on every side. With grow 5 the palm
        // of 76 x 68 at (34, 76) becomes 86 x 78 at (29, 71), and its corner radius goes from 26
        // to 31.
        const auto shape = [&painter](float grow, engine::Color colour) {
            // The index finger, three folded fingers, the palm and the thumb.
            painter.FillRoundedRect({40 - grow, 4 - grow, 24 + 2 * grow, 92 + 2 * grow}, 12 + grow,
                                    colour);
            for (int k = 0; k < 3; ++k) {
                const float x = 62.0f + 15.0f * static_cast<float>(k);
                painter.FillRoundedRect({x - grow, 58 - grow, 20 + 2 * grow, 44 + 2 * grow},
                                        10 + grow, colour);
            }
            painter.FillRoundedRect({34 - grow, 76 - grow, 76 + 2 * grow, 68 + 2 * grow}, 26 + grow,
                                    colour);
            painter.FillEllipse({30, 96}, {16 + grow, 26 + grow}, colour);
        };
        // The widened dark hand goes first and the white one over it, leaving a 5 pixel rim. In
        // the other order the dark shape would cover the white one.
        shape(5.0f, engine::Color{0.12f, 0.10f, 0.20f, 1.0f});
        shape(0.0f, engine::Color::White());
        return engine::Sprite(engine::Texture(std::move(image), "Stage/TutorialHand"));
    }();
    return sprite;
}

// Gives the sound id the hand picks up. Ids count from 0, so 6 is the seventh button; the kinds
// without a number of their own use the first sound.
int TutorialTarget(TutorialKind kind) {
    switch (kind) {
        case TutorialKind::Button6:
            return 6;
        case TutorialKind::Button9:
            return 9;
        case TutorialKind::Button7:
            return 7;
        default:
            return 0;
    }
}

// A stage background: it fills the canvas and, in a window wider or taller than the game,
// the window around it.
void AsBackdrop(engine::UiImage& image) {
    // Replaces the size and position the image was made with by those of its parent.
    Kivo::Runtime::FillParent(Rect(image.GetGameObject()));
    image.GetGameObject().AddComponent<Kivo::Runtime::ScreenBackdrop>();
}

// Finished art by (mode, index). Entries are not removed here, so a theme's pictures are drawn
// once and then shared by its later stages.
std::map<std::pair<int, int>, std::shared_ptr<const art::ThemeArt>>& ArtCache() {
    static std::map<std::pair<int, int>, std::shared_ptr<const art::ThemeArt>> cache;
    return cache;
}

// Stages whose clips and art a worker is getting ready (PrefetchThemeStage).
struct Prefetched {
    sounds::ThemeClipsPtr clips;
    std::shared_ptr<const art::ThemeArt> art;
};
// A shared future from std::async waits for its worker when its last copy goes away, so dropping
// an entry can block until the loading is done.
std::map<std::pair<int, int>, std::shared_future<Prefetched>>& PendingStages() {
    static std::map<std::pair<int, int>, std::shared_future<Prefetched>> pending;
    return pending;
}

// Only the pictures this theme's stage shows its performers with.
art::PerformerPictures PicturesFor(synth::ThemeMode mode, int index) {
    // Reads the spec again instead of taking it as a parameter, as the art can be drawn on a
    // worker before a stage has its inputs.
    switch (LoadBuiltInThemeStageSpec(mode, index).visual) {
        case VisualKind::Skeleton:
            return art::PerformerPictures::Skeleton;
        case VisualKind::MultiPart:
            return art::PerformerPictures::MultiPart;
        case VisualKind::Image:
            return art::PerformerPictures::Still;
        case VisualKind::Animator:
            return art::PerformerPictures::Animator;
    }
    // Reached by a value outside the enumeration; drawing all kinds of picture then covers
    // whatever is shown.
    return art::PerformerPictures::All;
}

// Draws the theme's art from its clips. When own is null, BuildThemeArt draws the theme's own
// pictures as well, so a missing head start costs time and not pictures.
std::shared_ptr<const art::ThemeArt> DrawArt(
    synth::ThemeMode mode, int index, const sounds::ThemeClips& clips,
    const std::shared_ptr<const art::ThemeArt>& own = nullptr) {
    // The synthesis that made the clips has just freed its scratch; hand it back before the art
    // is drawn, and the art's own scratch after.
    art::HandBackFreedMemory();
    auto built = art::BuildThemeArt(clips, PicturesFor(mode, index), own);
    art::HandBackFreedMemory();
    return built;
}

// The theme's own pictures drawn ahead; nothing when that failed (the art draws them then).
std::shared_ptr<const art::ThemeArt> OwnArt(
    std::future<std::shared_ptr<const art::ThemeArt>>& drawing) {
    try {
        // Waits for the drawing and rethrows whatever it threw; get() may be called once on this
        // future.
        return drawing.get();
    } catch (...) {
        return nullptr;
    }
}

// The prefetched stage, waited for and taken out of the pending list; nothing when none was
// started or it failed (the caller then loads the usual way and meets the error itself).
std::optional<Prefetched> TakePrefetched(synth::ThemeMode mode, int index) {
    auto& pending = PendingStages();
    const auto found = pending.find({static_cast<int>(mode), index});
    if (found == pending.end()) {
        return std::nullopt;
    }
    // Copied before the erase, which destroys the stored one. Erasing before the wait also means
    // that a failed job leaves no entry behind, so the theme can be prefetched again.
    const std::shared_future<Prefetched> job = found->second;
    pending.erase(found);
    try {
        return job.get();
    } catch (...) {
        return std::nullopt;
    }
}

// A stage's clips and art, on a worker. The theme's own pictures need no sounds, so they are
// drawn on another meanwhile.
Prefetched LoadStage(synth::ThemeMode mode, int index) {
    // If loading the clips throws, this future's destructor still waits for the drawing before the
    // error leaves the function, so no worker outlives it.
    std::future<std::shared_ptr<const art::ThemeArt>> drawing =
        std::async(std::launch::async, [mode, index] {
            return art::DrawThemeOwnArt(LoadBuiltInThemeStageSpec(mode, index).name);
        });
    Prefetched ready;
    // The clips must be complete before DrawArt, which builds the sounds' pictures from them.
    ready.clips = sounds::ClipsForTheme(mode, index);
    ready.art = DrawArt(mode, index, *ready.clips, OwnArt(drawing));
    return ready;
}

}  // namespace

void PrefetchThemeStage(synth::ThemeMode mode, int index) {
    const std::pair<int, int> key{static_cast<int>(mode), index};
    // Does nothing when the art is cached or a job is already listed, so repeated calls start one
    // worker at most. An error in the job is not seen here; it is held in the future until
    // TakePrefetched drops it.
    if (ArtCache().contains(key) || PendingStages().contains(key)) {
        return;
    }
    PendingStages().emplace(key, std::async(std::launch::async, LoadStage, mode, index).share());
}

// Returns the cached art or draws it on the calling thread. The clips matter on the first call
// alone; after that the key decides. The entry is added once drawing has succeeded, so an error
// leaves the cache as it was.
std::shared_ptr<const art::ThemeArt> ArtForTheme(synth::ThemeMode mode, int index,
                                                 const sounds::ThemeClips& clips) {
    const std::pair<int, int> key{static_cast<int>(mode), index};
    auto& cache = ArtCache();
    if (auto found = cache.find(key); found != cache.end()) {
        return found->second;
    }
    auto built = DrawArt(mode, index, clips);
    cache.emplace(key, built);
    return built;
}

GameObject& BuildThemeStage(synth::ThemeMode mode, int index, engine::Transform* parent) {
    StageInputs in;
    in.spec = LoadBuiltInThemeStageSpec(mode, index);
    // Blocks while a prefetch of this stage is still running, rather than starting the same work a
    // second time.
    if (std::optional<Prefetched> ready = TakePrefetched(mode, index)) {
        in.clips = ready->clips;
        in.art = ready->art;
        // TakePrefetched has removed the pending entry, so the art is cached here for the next
        // time the stage is built. An existing entry would be kept.
        ArtCache().emplace(std::pair{static_cast<int>(mode), index}, ready->art);
    } else {
        in.clips = sounds::ClipsForTheme(mode, index);
        // Comes after the clips because drawing the art needs them.
        in.art = ArtForTheme(mode, index, *in.clips);
    }
    const bool dj = mode == synth::ThemeMode::Dj;
    const art::ThemeArt& look = *in.art;

    GameObject& root = GameObject::Create<RectTransform>(in.spec.name, parent);
    // The stage fills the canvas (taller than 1920 on tall screens); its slots and picker keep
    // their places around the centre.
    Kivo::Runtime::FillParent(Rect(root));
    // Fields first: the stage reads them in Start, once the whole tree exists.
    ThemeManager& stage = root.AddComponent<ThemeManager>();
    // Converts frames at 48000 a second to seconds: 384000 frames make 8. The division is done in
    // double and narrowed to float afterwards.
    stage.timeLoop = static_cast<float>(static_cast<double>(in.clips->loopFrames) / 48000.0);
    stage.isThemeJingleBell = in.spec.twoState == TwoStateKind::JingleBell;
    stage.isThemeMarble = in.spec.twoState == TwoStateKind::Marble;
    stage.isThemeDoiMau = in.spec.colourChange;
    // TutorialKind::Default sets none of these three flags, yet the theme still gets a hand, aimed
    // at sound 0.
    stage.SpecialTutorial = in.spec.tutorial == TutorialKind::Button6;
    stage.SpecialTutorialMarble = in.spec.tutorial == TutorialKind::Button9;
    stage.SpecialTutorial3D = in.spec.tutorial == TutorialKind::Button7;

    engine::UiImage& background =
        MakeImage(root, "Background", {0, 0}, {1080, 1920}, look.ui.background);
    // The picture is stretched to the canvas, so its aspect may not be kept, or bars would show on
    // tall screens.
    background.SetPreserveAspect(false);
    background.SetRaycastTarget(false);
    AsBackdrop(background);
    if (in.spec.colourChange) {
        // Normal look: the plain background; beat look: the same under the stage light.
        stage._normalMode = background.GetGameObject();
        // Uses the same sprite as the plain background and differs by its tint alone. It covers
        // the plain one when active, hence the hidden start.
        engine::UiImage& beat = MakeImage(root, "_beatMode", {0, 0}, {1080, 1920},
                                          look.ui.background, look.palette.light);
        beat.SetPreserveAspect(false);
        beat.SetRaycastTarget(false);
        AsBackdrop(beat);
        stage._beatMode = beat.GetGameObject();
        stage._beatMode->SetActive(false);
        engine::UiImage& other = MakeImage(root, "_newBackgroundAtNormalMode", {0, 0}, {1080, 1920},
                                           look.ui.background, look.palette.accent);
        other.SetPreserveAspect(false);
        other.SetRaycastTarget(false);
        AsBackdrop(other);
        stage._newBackgroundAtNormalMode = other.GetGameObject();
        stage._newBackgroundAtNormalMode->SetActive(false);
        // Three materials for the theme's looks: two take the palette's light and accent colours,
        // the third keeps its default colour.
        stage._mat1 = std::make_shared<engine::Material>("beat_even");
        stage._mat1->SetColor(look.palette.light);
        stage._mat2 = std::make_shared<engine::Material>("beat_odd");
        stage._mat2->SetColor(look.palette.accent);
        stage._mat3 = std::make_shared<engine::Material>("normal");
    }

    for (int k = 0; k < in.spec.soundCount; ++k) {
        // The inputs are captured by value because they are locals here, and the builder runs
        // after this function has returned. The reference look must not be captured for the same
        // reason.
        stage.soundBasePrefabs.push_back([in, k](engine::Transform* under) -> GameObject& {
            return MakePerformer(under, in, k);
        });
        // The three lists grow together, so one sound id finds the builder and both icons.
        stage.sprButtonUIOns.push_back(look.sounds[static_cast<std::size_t>(k)].icons.on);
        stage.sprButtonUIOffs.push_back(look.sounds[static_cast<std::size_t>(k)].icons.off);
    }

    GameObject& row = MakeRect(root, "Slots", {0, 0}, {1080, 1920});
    for (int i = 0; i < in.spec.slotCount; ++i) {
        BuildSlot(row, stage, in, i, dj);
    }
    // A DJ stage has no picker, as each of its pads already stands for a sound.
    if (!dj) {
        BuildPicker(root, stage, in);
    }
    if (in.spec.tutorial != TutorialKind::None) {
        // On first play, a hand drags the target sound onto the first character.
        const int target = TutorialTarget(in.spec.tutorial);
        // The button's place in the root's coordinates: the bar's centre at -380 plus the grid
        // place from BuildPicker. Target 6 gives (232, -260); target 9 opens the second row at
        // (-464, -380).
        const Vector2 button{(static_cast<float>(target % 9) - 4.0f) * 116.0f,
                             -380.0f + 120.0f - 120.0f * static_cast<float>(target / 9)};
        engine::UiImage& hand = MakeImage(root, "_tutorial", button, HandSize, HandSprite());
        hand.SetRaycastTarget(false);
        auto& motion = hand.GetGameObject().AddComponent<Kivo::Runtime::TutorialHand>();
        motion.from = button;
        motion.to = dj ? DjSlotPlace(0, in.spec.slotCount) : NormalSlotPlace(0, in.spec.slotCount);
        // Offset from the picture's centre to the fingertip: (52 - 60, 75 - 6) = (-8, 69). The y
        // term is turned round because picture pixels count downwards and the layout counts
        // upwards.
        motion.tipOffset = {HandTip.x - HandSize.x / 2.0f, HandSize.y / 2.0f - HandTip.y};
        // The icon is set to pulse only if the target has a button; a DJ stage has none and a
        // small theme may have too few.
        if (!dj && target < static_cast<int>(stage.soundButtonUIs.size())) {
            if (SoundButtonUI* targetButton =
                    stage.soundButtonUIs[static_cast<std::size_t>(target)].Get()) {
                motion.pulse = targetButton->rectDrag;
            }
        }
        hand.GetGameObject().SetActive(false);
        stage._tutorial = hand.GetGameObject();
    }
    GameObject& native = MakeRect(root, "nativeAdHolder", {0, -880}, {1000, 150});
    auto& holder = native.AddComponent<Kivo::Runtime::NativeAdHolder>();
    // The configured native unit, read when the stage is built, after the remote values loaded.
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    // Without a RemoteConfigControl instance the id built into AdConfig is used.
    holder.adUnitId = config ? config->native_ad_id : std::string(AdConfig::NativeAdId);
    stage.nativeAdHolder = holder;
    return root;
}

// Captures just the mode and index, so making a builder loads nothing. Each call builds a new
// stage, with the clips and art fetched at that moment.
engine::PrefabBuilder ThemeStageBuilder(synth::ThemeMode mode, int index) {
    return [mode, index](engine::Transform* parent) -> GameObject& {
        return BuildThemeStage(mode, index, parent);
    };
}

void FillThemeLists(GameManager& manager) {
    // Cleared first so that a second call does not list the themes twice. The position in each
    // list is the theme's index.
    manager.themes.clear();
    manager.themesModeDj.clear();
    for (int i = 0; i < NormalThemeCount; ++i) {
        manager.themes.push_back(ThemeStageBuilder(synth::ThemeMode::Normal, i));
    }
    for (int i = 0; i < DjThemeCount; ++i) {
        manager.themesModeDj.push_back(ThemeStageBuilder(synth::ThemeMode::Dj, i));
    }
}

std::string StageResourcePath(synth::ThemeMode mode, int index) {
    // at() throws for an index outside the names; a negative one turns into a huge unsigned value
    // and is refused too.
    return "Stages/" + synth::ThemeNames(mode).at(static_cast<std::size_t>(index));
}

// Registers a builder under each stage's path, the same kind FillThemeLists uses, so a stage
// loaded by path is built in the same way.
void RegisterThemeStages() {
    for (int i = 0; i < NormalThemeCount; ++i) {
        engine::Resources::Register(StageResourcePath(synth::ThemeMode::Normal, i),
                                    ThemeStageBuilder(synth::ThemeMode::Normal, i));
    }
    for (int i = 0; i < DjThemeCount; ++i) {
        engine::Resources::Register(StageResourcePath(synth::ThemeMode::Dj, i),
                                    ThemeStageBuilder(synth::ThemeMode::Dj, i));
    }
}

}  // namespace content::layouts
