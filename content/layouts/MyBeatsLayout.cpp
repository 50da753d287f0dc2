/*
 * Builds the My Beats screen, its rows and its delete dialog as object trees, and registers the
 * two panels as prefabs. Registration also starts painting the shared pictures on a worker;
 * building the list panel or a row takes them through Art(), which waits if the worker is still
 * busy. Both panel builders get a hidden shell from MakePanel, hang their widgets under its
 * "content" body and store references in the panel component's fields. The list panel receives
 * BuildMyBeatRow as its row template, so rows are made later by the same code that other callers
 * reach through the header.
 */
#include "content/layouts/MyBeatsLayout.h"

#include <array>
#include <cmath>
#include <future>
#include <mutex>
#include <string>
#include <vector>

#include "content/art/ThemePalette.h"
#include "content/layouts/RecordLayoutKit.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Resources.h"
#include "engine/core/TypeName.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Sprite.h"
#include "engine/render/Texture.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectMask.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/VerticalLayoutGroup.h"
#include "game/analytics/AdConfig.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/recording/GbSoundMusicBeat.h"
#include "game/recording/PanelListMyBeat.h"
#include "game/recording/PanelMessAttentionDeleteSound.h"
#include "game/runtime/NativeAdHolder.h"
#include "game/screens/ActiveNativeAdsFollowRatio.h"
#include "game/screens/EmptyListHint.h"
#include "game/screens/EscapeTarget.h"
#include "game/screens/ScreenBackdrop.h"

namespace content::layouts {

namespace {

using engine::GameObject;
using engine::Vector2;
using namespace kit;

// Side of the square pictures in pixels. Centres and outer radii follow it, but the inner offsets
// (18, 30 and so on) are fixed, so another size needs those redrawn too.
constexpr int IconPixels = 128;
// Leaves 15 units above and below the row's tallest widget, the 170-unit progress ring.
constexpr float RowHeight = 200.0f;

// Takes the image by value so that callers can move their pixels in rather than copy them.
engine::Sprite ToSprite(engine::Image image, const std::string& name) {
    return engine::Sprite(engine::Texture(std::move(image), name));
}

// A theme without a usable palette throws rather than borrowing another theme's colours.
art::ThemePalette IconPalette(int index) {
    // The index is not checked: it must be from 0 to ThemeIconCount - 1, which the loop in
    // StartDrawingArt keeps to.
    return art::PaletteForTheme(synth::NormalThemeList[static_cast<std::size_t>(index)]);
}

// A disc in the theme's light colour with a ring of its accent and a note-like dot.
engine::Sprite DrawThemeIcon(int index, const art::ThemePalette& palette) {
    engine::Image image(IconPixels, IconPixels);
    engine::Painter painter(image);
    const float c = IconPixels / 2.0f;
    painter.FillCircle({c, c}, c - 2.0f,
                       engine::Paint::Radial({c, c * 0.8f}, c, palette.light, palette.stageBottom));
    painter.StrokeCircle({c, c}, c - 6.0f, 6.0f, palette.accent);
    painter.FillCircle({c - 10.0f, c + 18.0f}, 16.0f, palette.accentText);
    // The stem starts at the dot's height and just inside its right edge: with c = 64 it stands at
    // x = 68, while the dot reaches 54 + 16 = 70.
    painter.DrawLine({c + 4.0f, c + 18.0f}, {c + 4.0f, c - 30.0f}, 7.0f, palette.accentText);
    return ToSprite(std::move(image), "MyBeats/ThemeIcon" + std::to_string(index));
}

// An accent disc with a white triangle. With c = 64 the corners are (46, 34), (46, 94) and (96,
// 64); their mean x is about 63, so the triangle looks centred although its box, from 46 to 96,
// sits to the right.
engine::Sprite DrawPlaySprite() {
    engine::Image image(IconPixels, IconPixels);
    engine::Painter painter(image);
    const float c = IconPixels / 2.0f;
    painter.FillCircle({c, c}, c - 2.0f, Accent);
    const std::array<Vector2, 3> triangle = {Vector2{c - 18.0f, c - 30.0f},
                                             Vector2{c - 18.0f, c + 30.0f}, Vector2{c + 32.0f, c}};
    painter.FillPolygon(triangle, engine::Color::White());
    return ToSprite(std::move(image), "MyBeats/Play");
}

// The same disc as the play picture, so swapping the two changes only the sign on it. The bars
// cover x from 38 to 54 and from 74 to 90, evenly placed about the centre at 64.
engine::Sprite DrawPauseSprite() {
    engine::Image image(IconPixels, IconPixels);
    engine::Painter painter(image);
    const float c = IconPixels / 2.0f;
    painter.FillCircle({c, c}, c - 2.0f, Accent);
    painter.FillRect({c - 26.0f, c - 30.0f, 16.0f, 60.0f}, engine::Color::White());
    painter.FillRect({c + 10.0f, c - 30.0f, 16.0f, 60.0f}, engine::Color::White());
    return ToSprite(std::move(image), "MyBeats/Pause");
}

// Only the ring is painted; the middle stays clear for the button beneath. Shown at 170 units its
// radius of 59 pixels becomes about 78 units, outside the 140-unit play button's disc, whose 62
// pixels become about 68.
engine::Sprite DrawRing() {
    engine::Image image(IconPixels, IconPixels);
    engine::Painter painter(image);
    const float c = IconPixels / 2.0f;
    painter.StrokeCircle({c, c}, c - 5.0f, 8.0f, engine::Color::White());
    return ToSprite(std::move(image), "MyBeats/Ring");
}

// The pictures every row and the screen share, drawn once per run.
struct MyBeatsArt {
    // Indexed by theme: icons[i] belongs to NormalThemeList[i], because DrawArt appends them in
    // that order.
    std::vector<engine::Sprite> icons;
    engine::Sprite play;
    engine::Sprite pause;
    engine::Sprite ring;
};

// Runs on the worker and works only on its argument and on images of its own. Needs at least
// ThemeIconCount palettes, in theme order.
MyBeatsArt DrawArt(const std::vector<art::ThemePalette>& palettes) {
    MyBeatsArt drawn;
    for (int i = 0; i < ThemeIconCount; ++i) {
        drawn.icons.push_back(DrawThemeIcon(i, palettes[static_cast<std::size_t>(i)]));
    }
    drawn.play = DrawPlaySprite();
    drawn.pause = DrawPauseSprite();
    drawn.ring = DrawRing();
    return drawn;
}

// Painting the pictures takes a few milliseconds: done on a worker from the registration on, so
// the frame that first opens My Beats (right after a save, say) does not wait for it. The last
// holder of an async result waits for its worker, so the worker ends before this goes.
std::shared_future<MyBeatsArt>& ArtDrawing() {
    // Starts as a future without a result, on which get() must not be called; StartDrawingArt has
    // to fill it first. Returned by reference so that it can be assigned there.
    static std::shared_future<MyBeatsArt> drawing;
    return drawing;
}

// Both the registration and Art() call this; the first call does the work and later ones return at
// once. A call made meanwhile on another thread waits until the future is assigned, so after this
// returns ArtDrawing() can be read.
void StartDrawingArt() {
    static std::once_flag started;
    std::call_once(started, [] {
        // Read here, not on the worker: the palettes' cache must outlive the drawing at exit,
        // and statics made first go last.
        std::vector<art::ThemePalette> palettes;
        // An exception leaving this lambda would come out of the registration and leave the once
        // flag unset. Caught here, it counts as done: the failure is kept and the palettes are not
        // tried again.
        try {
            for (int i = 0; i < ThemeIconCount; ++i) {
                palettes.push_back(IconPalette(i));
            }
        } catch (...) {
            // Thrown where the screen is built, as before.
            std::promise<MyBeatsArt> failed;
            // The stored exception outlives the local promise, since the shared future keeps the
            // state they have in common. Each later get() throws it again.
            failed.set_exception(std::current_exception());
            ArtDrawing() = failed.get_future().share();
            return;
        }
        // launch::async is needed: the default policy may put the work off until the first get(),
        // which would paint on the thread that builds the screen. The palettes move into the task
        // because the local vector ends with this lambda, and share() lets get() be called many
        // times on one result.
        ArtDrawing() = std::async(std::launch::async, [palettes = std::move(palettes)] {
                           return DrawArt(palettes);
                       }).share();
    });
}

// Blocks until the pictures are ready and rethrows a failure from the palettes or the painting.
// Starting the drawing here as well covers a row built before any registration. The reference
// points into the state held by the static future, so it stays good until exit.
const MyBeatsArt& Art() {
    StartDrawingArt();
    return ArtDrawing().get();
}

// A hidden panel of kind T filling the screen, with its pop-in body "content".
template <class T>
GameObject& MakePanel(engine::Transform* parent, T*& panelOut) {
    GameObject& object =
        GameObject::Create<engine::RectTransform>(std::string(engine::SimpleTypeName<T>()), parent);
    Kivo::Runtime::FillParent(Rect(object));
    auto& group = object.AddComponent<engine::CanvasGroup>();
    // The object stays active but unseen, and it neither catches touches nor reacts to them, so a
    // built panel does not block the screen under it until its group is switched on.
    group.SetAlpha(0.0f);
    group.SetBlocksRaycasts(false);
    group.SetInteractable(false);
    T& panel = object.AddComponent<T>();
    GameObject& content = MakeGroup(object, "content");
    panel.contentTrans = &Rect(content);
    // The panel goes out through the parameter because the return value is the body. Callers reach
    // the root, which a prefab builder must return, through panel->GetGameObject().
    panelOut = &panel;
    return content;
}

// A native ad between the title bar and the list, on screens of 1:2 and taller only, where the
// list leaves room for it; it moves down with the title bar.
void AddNativeView(PanelListMyBeat& panel, GameObject& content) {
    GameObject& area = MakeGroup(content, "nativeAds");
    area.AddComponent<Kivo::Runtime::ActiveNativeAdsFollowRatio>();
    // Spans y from 632 to 742, so its top stays 8 units under the title's box, which ends at 820 -
    // 70 = 750. Both are pinned to the top bar and keep that gap.
    GameObject& view = MakeRect(area, "nativeAdHolder", {0.0f, 687.0f}, {1000.0f, 110.0f});
    engine::UiImage& plate = view.AddComponent<engine::UiImage>();
    plate.SetColor({0.93f, 0.93f, 0.95f, 1.0f});
    Round(plate);
    auto& holder = view.AddComponent<Kivo::Runtime::NativeAdHolder>();
    // The remote config may not exist yet when the panel is built; the built-in id is used then.
    // The choice is made once, here.
    const RemoteConfigControl* config = RemoteConfigControl::instance.Get();
    holder.adUnitId = config ? config->native_ad_id : std::string(AdConfig::NativeAdId);
    auto& logo =
        MakeRect(view, "logo", {-440.0f, 0.0f}, {90.0f, 90.0f}).AddComponent<engine::RawImage>();
    logo.SetRaycastTarget(true);
    holder.logoImage = logo;
    engine::Text& headline = MakeLabel(view, "headline", "", {20.0f, 0.0f}, {740.0f, 90.0f}, 40.0f,
                                       engine::HorizontalAlign::Left);
    headline.SetColor({0.1f, 0.1f, 0.12f, 1.0f});
    headline.SetRaycastTarget(true);
    holder.headline = headline;
    MakeLabel(view, "badgeAd", "Ad", {440.0f, 0.0f}, {80.0f, 60.0f}, 34.0f)
        .SetColor({0.55f, 0.4f, 0.0f, 1.0f});
    Kivo::Runtime::PinToTopBar(Rect(view));
    panel.nativeAdHolders.emplace_back(holder);
}

GameObject& BuildPanelListMyBeat(engine::Transform* parent) {
    PanelListMyBeat* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    GameObject& background = MakeGroup(content, "background");
    background.AddComponent<engine::UiImage>().SetColor({0.09f, 0.08f, 0.15f, 1.0f});
    background.AddComponent<Kivo::Runtime::ScreenBackdrop>();
    Kivo::Runtime::PinToTopBar(
        Rect(MakeLabel(content, "_txtTitle", "My Beats", {0.0f, 820.0f}, {700.0f, 140.0f}, 80.0f)
                 .GetGameObject()));
    panel->_btnBack =
        MakeButton(content, "_btnBack", "<", {-440.0f, 820.0f}, {140.0f, 140.0f}, Quiet);
    Kivo::Runtime::PinToTopBar(Rect(panel->_btnBack->GetGameObject()));
    panel->_btnBack->GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();

    // Covers y from 700 down to -860, which starts 50 units below the title's box.
    GameObject& scroll = MakeRect(content, "_scrollView", {0.0f, -80.0f}, {1000.0f, 1560.0f});
    auto& scrollFace = scroll.AddComponent<engine::UiImage>();
    scrollFace.SetColor({1.0f, 1.0f, 1.0f, 0.04f});
    Round(scrollFace);
    GameObject& viewport = MakeRect(scroll, "Viewport", {0.0f, 0.0f}, {1000.0f, 1560.0f});
    viewport.AddComponent<engine::RectMask>();
    GameObject& list = viewport.CreateChild<engine::RectTransform>("_contentScrollView");
    // Anchored to the top of the viewport; it grows downwards with its rows.
    Rect(list).SetAnchors({0.0f, 1.0f}, {1.0f, 1.0f});
    // With the pivot on the top edge, added height goes downwards and the first row stays in
    // place.
    Rect(list).SetPivot({0.5f, 1.0f});
    Rect(list).SetAnchoredPosition({0.0f, 0.0f});
    // The anchors span the viewport's width, so an x of 0 means its full 1000 units. The height is
    // left to the layout group.
    Rect(list).SetSizeDelta({0.0f, 0.0f});
    auto& layout = list.AddComponent<engine::VerticalLayoutGroup>();
    layout.SetSpacing(20.0f);
    // The height follows the rows, which gives the scroll rect its range. Seven rows need 7 * 200
    // + 6 * 20 = 1520 units and fit the 1560 of the viewport; an eighth makes 1740 and the list
    // scrolls.
    layout.SetFitContentHeight(true);
    auto& scrollRect = scroll.AddComponent<engine::ScrollRect>();
    scrollRect.SetViewport(&Rect(viewport));
    scrollRect.SetContent(&Rect(list));
    panel->_contentScrollView = list;
    // Before the first beat the list says where beats come from.
    engine::Text& empty =
        MakeLabel(content, "_txtNoBeats", "No beats yet.\nRecord one on a stage with REC.",
                  {0.0f, 200.0f}, {900.0f, 300.0f}, 52.0f);
    empty.SetWrap(true);
    empty.SetColor({1.0f, 1.0f, 1.0f, 0.7f});
    auto& hint = content.AddComponent<Kivo::Runtime::EmptyListHint>();
    hint.list = list.GetTransform();
    hint.hint = empty.GetGameObject();

    // The builder itself is the template, so no sample row sits in the list and it starts out
    // empty.
    panel->_gbSoundMusic = BuildMyBeatRow;
    // The one place in this builder that may wait for the worker, or throw if a theme had no
    // usable palette.
    panel->_listeIconTheme = Art().icons;
    GameObject& source = content.CreateChild("ListAudioSource[0]");
    panel->ListAudioSource.emplace_back(source.AddComponent<engine::AudioSource>());
    AddNativeView(*panel, content);
    return panel->GetGameObject();
}

GameObject& BuildPanelMessAttentionDeleteSound(engine::Transform* parent) {
    PanelMessAttentionDeleteSound* panel = nullptr;
    GameObject& content = MakePanel(parent, panel);
    GameObject& veil = MakeGroup(content, "veil");
    veil.AddComponent<engine::UiImage>().SetColor(Dim);
    veil.AddComponent<Kivo::Runtime::ScreenBackdrop>();
    GameObject& card = MakeRect(content, "card", {0.0f, 0.0f}, {860.0f, 600.0f});
    auto& face = card.AddComponent<engine::UiImage>();
    face.SetColor(Card);
    Round(face);
    MakeLabel(card, "_txtTitle", "Delete this beat?", {0.0f, 150.0f}, {760.0f, 120.0f}, 56.0f);
    panel->_btnDelete =
        MakeButton(card, "_btnDelete", "Delete", {0.0f, -110.0f}, {400.0f, 130.0f}, Danger);
    // Sits inside the card's top right corner: 370 + 50 = 420 of 430 across and 240 + 50 = 290 of
    // 300 up.
    panel->_btnExit = MakeButton(card, "_btnExit", "X", {370.0f, 240.0f}, {100.0f, 100.0f}, Quiet);
    // The marker goes on the exit button, not on Delete, so escaping is tied to the choice that
    // keeps the beat.
    panel->_btnExit->GetGameObject().AddComponent<Kivo::Runtime::EscapeTarget>();
    return panel->GetGameObject();
}

}  // namespace

GameObject& BuildMyBeatRow(engine::Transform* parent) {
    // Taken before the row is created, so that a failed drawing throws without leaving a
    // half-built row under the parent.
    const MyBeatsArt& art = Art();
    GameObject& row = GameObject::Create<engine::RectTransform>("GbSoundMusicBeat", parent);
    Rect(row).SetSizeDelta({960.0f, RowHeight});
    auto& rowFace = row.AddComponent<engine::UiImage>();
    rowFace.SetColor({0.18f, 0.16f, 0.28f, 1.0f});
    Round(rowFace);
    auto& beat = row.AddComponent<GbSoundMusicBeat>();

    auto& icon =
        MakeImage(row, "_iconTheme", {-390.0f, 0.0f}, {150.0f, 150.0f}, engine::Color::White());
    icon.SetPreserveAspect(true);
    icon.SetRaycastTarget(false);
    // The icon has no sprite and the two texts are empty at this point, because the builder does
    // not know which beat the row will show. The references let the row's component fill them.
    beat._iconTheme = icon;
    // Name and time end short of the Share button, so a long name wraps before reaching it.
    beat._txtNameSound = MakeLabel(row, "_txtNameSound", "", {-100.0f, 35.0f}, {400.0f, 80.0f},
                                   48.0f, engine::HorizontalAlign::Left);
    beat._txtTimeSound = MakeLabel(row, "_txtTimeSound", "", {-100.0f, -45.0f}, {400.0f, 60.0f},
                                   36.0f, engine::HorizontalAlign::Left);

    GameObject& play = MakeRect(row, "_btnPlayMusic", {300.0f, 0.0f}, {140.0f, 140.0f});
    auto& playImage = play.AddComponent<engine::UiImage>();
    playImage.SetSprite(art.play);
    beat._btnPlayMusic = play.AddComponent<engine::Button>();
    // The row gets both pictures, so it can swap them without reaching for the shared art.
    beat._playSprite = art.play;
    beat._pauseSprite = art.pause;
    // A child of the button and wider than it: the ring covers x from 215 to 385 in the row,
    // between Share, which ends at 210, and the delete button, which starts at 385.
    auto& fill =
        MakeImage(play, "_imageFill", {0.0f, 0.0f}, {170.0f, 170.0f}, engine::Color::White());
    fill.SetSprite(art.ring);
    fill.SetType(engine::UiImage::Type::Filled);
    fill.SetFillMethod(engine::FillMethod::Radial360);
    // Starts with no ring showing. The amount is the drawn share of the circle, so 0.25 shows a
    // quarter of it.
    fill.SetFillAmount(0.0f);
    // The ring lies over the button, so it must not take touches or it would catch the taps meant
    // for play.
    fill.SetRaycastTarget(false);
    beat._imageFill = fill;

    beat._btnDeleteSound =
        MakeButton(row, "_btnDeleteSound", "X", {430.0f, 0.0f}, {90.0f, 90.0f}, Danger);
    beat._btnShareSound =
        MakeButton(row, "_btnShareSound", "Share", {150.0f, 0.0f}, {120.0f, 90.0f}, Quiet);
    return row;
}

// Starts the drawing first to give the worker a head start; the builders are only stored here and
// run when a panel is loaded. A theme without a palette does not stop the registration: the error
// waits for the first use of the pictures.
void RegisterMyBeatsLayouts() {
    StartDrawingArt();
    engine::Resources::Register("Panels/PanelListMyBeat", BuildPanelListMyBeat);
    engine::Resources::Register("Panels/PanelMessAttentionDeleteSound",
                                BuildPanelMessAttentionDeleteSound);
}

}  // namespace content::layouts
