/*
 * Builds the first scene: the lasting managers, the ad start-up, and a screen with title, mascot,
 * progress bar and a hidden notice for a lost connection. The pictures are painted in code and
 * handed over as sprites. The Loading component receives references to the mascot, slider and
 * text, and so drives the screen from outside its canvas. The managers are made one by one where
 * they are absent, so another scene can call the same function without doubling them.
 */
#include "content/layouts/LoadingScene.h"

#include <string>
#include <utility>

#include "content/art/CharacterGeometry.h"
#include "content/art/CharacterPainter.h"
#include "content/art/ThemePalette.h"
#include "content/layouts/AdServices.h"
#include "content/layouts/NativeAdLayouts.h"
#include "content/sounds/SoundResources.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/render/Image.h"
#include "engine/render/Painter.h"
#include "engine/render/Texture.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiImage.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AppOpenAdManager.h"
#include "game/ads/MrecIntertital.h"
#include "game/analytics/AnalyticsManager.h"
#include "game/analytics/FirebaseManager.h"
#include "game/analytics/RemoteConfigControl.h"
#include "game/runtime/PersistAcrossScenes.h"
#include "game/screens/Loading.h"
#include "game/screens/PopupInternetConnection.h"
#include "game/screens/ScreenBackdrop.h"
#include "game/screens/ScreenLayout.h"

namespace content::layouts {
namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;

// The loading screen wears the menu's colours.
constexpr const char* LoadingTheme = "Nimbus";
// These serve both as the canvas size of the bar and as the pixel size of its sprites, so changing
// them keeps the bar unstretched.
constexpr float BarWidth = 760.0f;
constexpr float BarHeight = 56.0f;

using Kivo::Runtime::Rect;

// Runs the given painting on a new image and wraps the result as a named sprite. The painter works
// on the image itself, so all painting has to be finished before the image is moved into the
// texture.
template <class Painting>
engine::Sprite Draw(int width, int height, const std::string& name, Painting&& draw) {
    engine::Image image(width, height);
    engine::Painter painter(image);
    draw(painter);
    return engine::Sprite(engine::Texture(std::move(image), name));
}

// The mascot, a cheerful singer, and the same one turned eerie once the bar is past half:
// ashen skin, a dark coat and blood-red trim.
engine::Sprite MascotSprite(bool horror) {
    const art::ThemePalette palette = art::PaletteForTheme(LoadingTheme);
    art::CharacterLook look = art::CharacterLook::Performer(palette.accent, synth::Family::Voices,
                                                            /*soft=*/true);
    // The colours must change before the still is drawn, since the picture is made from this look;
    // the face is repainted afterwards on the finished picture.
    if (horror) {
        look.body = Color{0.16f, 0.10f, 0.20f, 1.0f};
        look.head = Color{0.66f, 0.74f, 0.62f, 1.0f};
        look.outline = Color{0.05f, 0.02f, 0.06f, 1.0f};
        look.trim = Color{0.72f, 0.04f, 0.08f, 1.0f};
    }
    engine::Image still = art::DrawCharacterStill(look);
    if (horror) {
        // Over the friendly face (places in the still picture: eyes 120 px below its top,
        // 34 px either side of the middle, the smile 50 px lower): hollow eyes with red
        // pupils, no blush, a crooked stitched mouth.
        engine::Painter p(still);
        // Places are measured from the middle of the still, so the face stays centred if the width
        // changes; the heights are fixed pixels.
        const float mid = art::geometry::StillWidth * 0.5f;
        const Color socket{0.06f, 0.02f, 0.05f, 1.0f};
        const Color ember{0.95f, 0.10f, 0.08f, 1.0f};
        // One pass for each side: the dark socket first, then the pupil over it, then a patch in
        // the skin colour that hides the blush. With side = -1 the eye centre is 34 to the left of
        // the middle and the patch 62 to the left.
        for (const float side : {-1.0f, 1.0f}) {
            p.FillEllipse({mid + side * 34.0f, 118.0f}, {23.0f, 26.0f}, socket);
            p.FillCircle({mid + side * 34.0f, 121.0f}, 6.0f, ember);
            p.FillEllipse({mid + side * 62.0f, 144.0f}, {20.0f, 13.0f}, look.head);
        }
        // Wipes out the smile with the skin colour; it has to come before the new mouth, or it
        // would cover that as well.
        p.FillEllipse({mid, 163.0f}, {30.0f, 13.0f}, look.head);
        // The heights switch between about 169 and 159 from point to point, which gives a zigzag
        // of five strokes across 60 pixels.
        const Vector2 mouth[] = {{mid - 30.0f, 168.0f}, {mid - 18.0f, 158.0f},
                                 {mid - 6.0f, 170.0f},  {mid + 6.0f, 158.0f},
                                 {mid + 18.0f, 170.0f}, {mid + 30.0f, 160.0f}};
        p.DrawPolyline(mouth, 5.0f, socket);
    }
    // The two variants need different texture names, as both are made for the same screen.
    return engine::Sprite(
        engine::Texture(std::move(still), horror ? "Loading/MascotHorror" : "Loading/Mascot"));
}

// A small picture that is stretched over the screen; it holds nothing but soft gradients, so the
// enlargement hardly shows. The glow fades from 0.35 opacity at its centre to nothing at its rim,
// which leaves no visible edge.
engine::Sprite BackgroundSprite() {
    const art::ThemePalette palette = art::PaletteForTheme(LoadingTheme);
    return Draw(270, 480, "Loading/Background", [&](engine::Painter& p) {
        p.FillRect({0, 0, 270, 480},
                   engine::Paint::Linear({0, 0}, {0, 480}, palette.stageTop, palette.stageBottom));
        p.FillCircle({135, 200}, 150,
                     engine::Paint::Radial({135, 200}, 150, palette.light.WithAlpha(0.35f),
                                           palette.light.WithAlpha(0.0f)));
    });
}

// The corner radius is half the height, 28 of 56, so both ends are full half circles. The popup's
// card and button use this picture too, at other proportions.
engine::Sprite BarSprite(const std::string& name, Color color) {
    return Draw(static_cast<int>(BarWidth), static_cast<int>(BarHeight), name,
                [&](engine::Painter& p) {
                    p.FillRoundedRect({0, 0, BarWidth, BarHeight}, BarHeight * 0.5f, color);
                });
}

// Both anchors are the same point, so the size given is the real size and does not follow the
// parent's. The position is an offset from that point, with y upwards: anchor {0.5, 1} with y =
// -210 means 210 below the top edge.
GameObject& Place(GameObject& parent, const std::string& name, Vector2 anchor, Vector2 position,
                  Vector2 size) {
    GameObject& object = parent.CreateChild<RectTransform>(name);
    RectTransform& rect = Rect(object);
    rect.SetAnchors(anchor, anchor);
    rect.SetAnchoredPosition(position);
    rect.SetSizeDelta(size);
    return object;
}

GameObject& BuildLoadingScreen() {
    GameObject& canvasObject = GameObject::Create<RectTransform>("CanvasLoading");
    canvasObject.AddComponent<engine::Canvas>().SetSortingOrder(0);

    GameObject& background = canvasObject.CreateChild<RectTransform>("imgBackground");
    Kivo::Runtime::FillParent(Rect(background));
    background.AddComponent<engine::UiImage>().SetSprite(BackgroundSprite());
    background.AddComponent<Kivo::Runtime::ScreenBackdrop>();

    // The game's name over the mascot.
    GameObject& title =
        Place(canvasObject, "_txtTitle", {0.5f, 1.0f}, {0.0f, -210.0f}, {1000.0f, 180.0f});
    auto& titleText = title.AddComponent<engine::Text>();
    titleText.SetText("Kivo Beats");
    titleText.SetFontSize(132.0f);
    titleText.SetColor(Color::White());
    titleText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    titleText.SetRaycastTarget(false);

    // A root object of its own, not a child of the canvas; it reaches the widgets through the
    // references set below.
    GameObject& loadingObject = GameObject::Create("Loading");
    Loading& loading = loadingObject.AddComponent<Loading>();
    loading.HaveLoadingSlider = true;
    // Both mascots are painted now, so the change during loading is a mere swap of sprites with no
    // drawing in the middle of it.
    loading.mascot_normal = MascotSprite(false);
    loading.mascot_horror = MascotSprite(true);

    const Vector2 middle{0.5f, 0.5f};
    // Shown at twice the pixel size of the still, with its proportions kept.
    GameObject& mascot =
        Place(canvasObject, "mascotImg", middle, {0.0f, 160.0f},
              {art::geometry::StillWidth * 2.0f, art::geometry::StillHeight * 2.0f});
    auto& mascotImage = mascot.AddComponent<engine::UiImage>();
    mascotImage.SetSprite(loading.mascot_normal);
    loading.mascotImg = mascotImage;

    const art::ThemePalette palette = art::PaletteForTheme(LoadingTheme);
    GameObject& bar =
        Place(canvasObject, "_slider", middle, {0.0f, -420.0f}, {BarWidth, BarHeight});
    bar.AddComponent<engine::UiImage>().SetSprite(
        BarSprite("Loading/BarBack", Color{0.0f, 0.0f, 0.0f, 0.45f}));
    GameObject& fill = bar.CreateChild<RectTransform>("Fill");
    RectTransform& fillRect = Rect(fill);
    // With a size delta of zero the fill covers exactly the span between its anchors: a tenth of
    // the bar at first, 76 of 760 units. Any other size delta would make it overshoot or fall
    // short of the slider's value.
    fillRect.SetAnchors({0.0f, 0.0f}, {0.1f, 1.0f});
    fillRect.SetAnchoredPosition({0.0f, 0.0f});
    fillRect.SetSizeDelta({0.0f, 0.0f});
    auto& fillImage = fill.AddComponent<engine::UiImage>();
    fillImage.SetSprite(BarSprite("Loading/BarFill", palette.accent));
    fillImage.SetRaycastTarget(false);
    auto& slider = bar.AddComponent<engine::Slider>();
    // A timed display: the player cannot drag it.
    slider.SetInteractable(false);
    slider.SetRange(0.0f, 1.0f);
    // The fill is a child of the bar that carries the slider, so the pointer refers to an object
    // of the same hierarchy.
    slider.SetFillRect(&fillRect);
    loading._slider = slider;

    GameObject& label =
        Place(canvasObject, "_textContent", middle, {0.0f, -520.0f}, {BarWidth, 90.0f});
    // Created without wording; the text is supplied through the reference given to Loading.
    auto& text = label.AddComponent<engine::Text>();
    text.SetFontSize(56.0f);
    text.SetColor(Color::White());
    text.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    text.SetRaycastTarget(false);
    loading._textContent = text;
    return canvasObject;
}

// Under the bar while there is no network: the start-up fetches its settings and ads over it,
// so the player learns why at once, with a way to the network settings.
void BuildNoConnectionPopup(GameObject& canvasObject) {
    // The popup is 260 high around -740, so its top is at -610, clear of the loading text, which
    // ends at -565.
    GameObject& popupObject = Place(canvasObject, "PopupInternetConnection", {0.5f, 0.5f},
                                    {0.0f, -740.0f}, {BarWidth + 120.0f, 260.0f});
    auto& popup = popupObject.AddComponent<PopupInternetConnection>();
    // The visible part is a separate child, so it can be hidden while the object with the popup
    // component stays active.
    GameObject& content = popupObject.CreateChild<RectTransform>("contentGO");
    Kivo::Runtime::FillParent(Rect(content));
    auto& card = content.AddComponent<engine::UiImage>();
    card.SetSprite(BarSprite("Loading/PopupCard", Color{0.05f, 0.04f, 0.10f, 0.85f}));
    card.SetType(engine::UiImage::Type::Sliced);
    GameObject& note =
        Place(content, "_txtNoConnection", {0.5f, 1.0f}, {0.0f, -70.0f}, {BarWidth, 80.0f});
    auto& noteText = note.AddComponent<engine::Text>();
    noteText.SetText("No connection");
    noteText.SetFontSize(52.0f);
    noteText.SetColor(Color::White());
    noteText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    noteText.SetRaycastTarget(false);
    // The note hangs from the card's top and the button stands on its bottom. On a card 260 high
    // their centres are at 190 and 80 above the lower edge, which leaves a gap of 20 between them.
    GameObject& button = Place(content, "btnOk", {0.5f, 0.0f}, {0.0f, 80.0f}, {620.0f, 100.0f});
    const art::ThemePalette palette = art::PaletteForTheme(LoadingTheme);
    button.AddComponent<engine::UiImage>().SetSprite(
        BarSprite("Loading/PopupButton", palette.accent));
    auto& okButton = button.AddComponent<engine::Button>();
    GameObject& caption = button.CreateChild<RectTransform>("Caption");
    Kivo::Runtime::FillParent(Rect(caption));
    auto& captionText = caption.AddComponent<engine::Text>();
    captionText.SetText("Open the Wi-Fi settings");
    captionText.SetFontSize(44.0f);
    captionText.SetColor(Color::White());
    captionText.SetAlignment(engine::HorizontalAlign::Center, engine::VerticalAlign::Middle);
    captionText.SetRaycastTarget(false);
    popup.btnOk = okButton;
    popup.contentGO = content;
    // Starts hidden, after the references are set, so the notice does not flash up on a start with
    // a working network.
    content.SetActive(false);
}

// The managers come first, so they are in place before the Loading component is added. The
// screen's canvas is then passed on as the parent of the popup.
void BuildScene(engine::Scene& /*scene*/) {
    BuildServicesUnlessSurviving();
    // The first scene starts the ad SDKs, holding game time while consent is gathered.
    AddAdStartup(GameObject::Create("AdsStartup"));
    BuildNoConnectionPopup(BuildLoadingScreen());
}

}  // namespace

// Each manager is tested by itself, so a partial set is completed rather than replaced. If just
// the analytics manager is absent, a new services object is made that holds that one alone.
// Calling it again while all of them live creates nothing.
void BuildServicesUnlessSurviving() {
    const bool servicesLive = AdsManager::instance && AnalyticsManager::instance &&
                              RemoteConfigControl::instance && AppOpenAdManager::instance;
    if (!servicesLive) {
        GameObject& services = GameObject::Create("Services");
        // Keeps the object through the change of scene; without it the managers would go with the
        // loading scene and the next scene would have to build them again.
        services.AddComponent<Kivo::Runtime::PersistAcrossScenes>();
        if (!AdsManager::instance) {
            auto& ads = services.AddComponent<AdsManager>();
            // Must be set before BuildNativeIntertitial below, which is given the component
            // through this field.
            ads.nativeIntertitial = services.AddComponent<AdmobNativeIntertitial>();
            AddAdComponents(services, ads);
            BuildNativeIntertitial(*ads.nativeIntertitial);
            // Tied to the ad controller: this component is made in the same step and is not tested
            // for separately.
            BuildMrecIntertitial(services.AddComponent<MrecIntertital>());
        }
        if (!AnalyticsManager::instance) {
            services.AddComponent<AnalyticsManager>();
        }
        if (!RemoteConfigControl::instance) {
            services.AddComponent<RemoteConfigControl>();
        }
        if (!AppOpenAdManager::instance) {
            services.AddComponent<AppOpenAdManager>();
        }
    }
    // Outside the test above, because this manager has its own lasting object and may be absent
    // while the other four survive.
    if (!FirebaseManager::instance) {
        GameObject& firebase = GameObject::Create("FirebaseManager");
        firebase.AddComponent<Kivo::Runtime::PersistAcrossScenes>();
        firebase.AddComponent<FirebaseManager>();
    }
}

void RegisterLoadingScene() {
    // The loading screen starts the menu music through the "SoundManager" prefab.
    sounds::RegisterSoundResources();
    engine::SceneManager::RegisterScene(LoadingSceneName, BuildScene);
}

}  // namespace content::layouts
