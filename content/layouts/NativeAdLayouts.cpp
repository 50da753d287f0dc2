/*
 * Builds the object trees of the ads the game draws itself: two full-screen ads on canvases of
 * their own, small native views inside panels, and the app-open loading overlay. The builders
 * store references to the widgets in the fields of an ad component, which fills and shows them
 * later, and leave the ad's part inactive. AddNativeBanner and AddNativeAdsLoadOnce share
 * BuildNativeView and differ in the loader they put on its root. Only the overlay goes through the
 * resource registry; the other builders are called directly with a component or a parent.
 */
#include "content/layouts/NativeAdLayouts.h"

#include <algorithm>

#include "content/layouts/RecordLayoutKit.h"
#include "engine/core/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/Slider.h"
#include "game/ads/AdmobNativeIntertitial.h"
#include "game/ads/ItemNativeAds.h"
#include "game/ads/Loading_AOA.h"
#include "game/ads/MrecIntertital.h"
#include "game/ads/NativeAdsLoadOnce.h"
#include "game/ads/NativeBanner.h"
#include "game/runtime/PersistAcrossScenes.h"

namespace content::layouts {

namespace {

using engine::Color;
using engine::GameObject;
using engine::RectTransform;
using engine::Vector2;
using namespace kit;

// Almost opaque: only 3 percent of the game shows through behind a full-screen ad.
const Color Backdrop{0.05f, 0.05f, 0.08f, 0.97f};
const Color Frame{0.93f, 0.93f, 0.95f, 1.0f};
const Color Ink{0.1f, 0.1f, 0.12f, 1.0f};
const Color Slot{0.8f, 0.8f, 0.84f, 1.0f};
const Color Badge{0.98f, 0.78f, 0.16f, 1.0f};

// Made without a parent, so the ad's canvas belongs to no screen's tree and its sorting order
// decides what it covers.
GameObject& MakeAdCanvas(const std::string& name) {
    GameObject& object = GameObject::Create<RectTransform>(name);
    object.AddComponent<engine::Canvas>().SetSortingOrder(FullScreenAdsOrder);
    // The ad components live on across scene changes; their pictures go with them.
    object.AddComponent<Kivo::Runtime::PersistAcrossScenes>();
    return object;
}

// Pins a rect to a corner (or edge) of its parent: anchor in 0..1, offset from that point.
GameObject& Pin(GameObject& object, Vector2 anchor, Vector2 offset) {
    // Equal anchors tie the rect to one point, so it keeps its size when the parent's size
    // changes. The offset replaces the position given at creation, which is why callers create
    // with {0, 0}. For example, anchor {1, 1} with offset {-90, -90} puts a 120-unit button's
    // centre 90 units in from the top right corner and leaves 30 units to both edges.
    Rect(object).SetAnchors(anchor, anchor);
    Rect(object).SetAnchoredPosition(offset);
    return object;
}

engine::RawImage& MakeRaw(GameObject& parent, const std::string& name, Vector2 center,
                          Vector2 size) {
    auto& raw = MakeRect(parent, name, center, size).AddComponent<engine::RawImage>();
    // A white tint leaves the ad's picture in its own colours.
    raw.SetColor(Color::White());
    return raw;
}

// Texts of an ad take taps: a tap on any view of an ad is a click on it.
engine::Text& AdLabel(GameObject& parent, const std::string& name, Vector2 center, Vector2 size,
                      float fontSize) {
    engine::Text& label = MakeLabel(parent, name, "", center, size, fontSize);
    label.SetRaycastTarget(true);
    return label;
}

// Dark type for the light plates, tappable for the same reason as AdLabel, which keeps the kit's
// text colour for captions on accent buttons.
engine::Text& InkLabel(GameObject& parent, const std::string& name, Vector2 center, Vector2 size,
                       float fontSize, engine::HorizontalAlign align) {
    engine::Text& label = MakeLabel(parent, name, "", center, size, fontSize, align);
    label.SetColor(Ink);
    label.SetRaycastTarget(true);
    return label;
}

// The close control of a full-screen ad and the countdown in its place; the countdown's group
// is the timer text's parent, as the ads expect.
void MakeCloseAndTimer(GameObject& content, engine::Ref<engine::Button>& close,
                       engine::Ref<engine::Text>& timer) {
    engine::Button& button = MakeButton(content, "btnClose", "X", {0, 0}, {120, 120}, Quiet);
    Pin(button.GetGameObject(), {1, 1}, {-90, -90});
    close = button;
    // Same size and corner as the close button, so one can take the other's place without a jump.
    // Neither is hidden here; which one shows is left to the ad. Switching the group hides the
    // disc and the number together.
    GameObject& group = MakeRect(content, "groupTimer", {0, 0}, {120, 120});
    Pin(group, {1, 1}, {-90, -90});
    engine::UiImage& disc = MakeImage(group, "bgTimer", {0, 0}, {120, 120}, Quiet);
    Round(disc);
    timer = MakeLabel(group, "tmpTimer", "", {0, 0}, {120, 120}, 64);
}

// The "Ad" mark every ad the game draws carries.
void MakeBadge(GameObject& parent, Vector2 anchor, Vector2 offset) {
    engine::UiImage& badge = MakeImage(parent, "badgeAd", {0, 0}, {96, 60}, Badge);
    Round(badge);
    Pin(badge.GetGameObject(), anchor, offset);
    engine::Text& label = MakeLabel(badge.GetGameObject(), "Text", "Ad", {0, 0}, {96, 60}, 40);
    label.SetColor(Ink);
}

GameObject& BuildLoadingOverlay(engine::Transform* parent) {
    GameObject& root = GameObject::Create<RectTransform>("Loading_AOA", parent);
    // One above the full-screen ads, so the overlay covers them too.
    root.AddComponent<engine::Canvas>().SetSortingOrder(FullScreenAdsOrder + 1);
    auto& overlay = root.AddComponent<Loading_AOA>();
    // What gets switched is this child, not the root, so the Loading_AOA component stays on an
    // active object while the screen is hidden.
    GameObject& screen = MakeGroup(root, "_objLoading");
    screen.AddComponent<engine::UiImage>().SetColor(Backdrop);
    GameObject& bar = MakeRect(screen, "_slider", {0, -200}, {800, 40});
    MakeImage(bar, "Background", {0, 0}, {800, 40}, Quiet);
    GameObject& area = MakeGroup(bar, "Fill Area");
    GameObject& fill = MakeGroup(area, "Fill");
    fill.AddComponent<engine::UiImage>().SetColor(Accent);
    auto& slider = bar.AddComponent<engine::Slider>();
    // The slider sizes Fill inside its parent, Fill Area, which is as large as the bar; hence the
    // two nested groups.
    slider.SetFillRect(&Rect(fill));
    // It only displays progress; the player must not be able to drag it.
    slider.SetInteractable(false);
    overlay._slider = slider;
    overlay._objLoading = screen;
    screen.SetActive(false);
    return root;
}

}  // namespace

void BuildNativeIntertitial(AdmobNativeIntertitial& native) {
    GameObject& canvas = MakeAdCanvas("canvasNativeInter");
    // Never null here: MakeAdCanvas has just added the canvas.
    native.canvas = *canvas.GetComponent<engine::Canvas>();
    GameObject& content = MakeGroup(canvas, "objContent");
    // The backdrop takes every touch, so nothing under the ad reacts.
    content.AddComponent<engine::UiImage>().SetColor(Backdrop);
    native.objContent = content;

    // Its top edge is at -40 + 750 = 710. On the 1920-unit reference canvas the close button's
    // lower edge is at 960 - 150 = 810, so the two stay 100 units apart.
    GameObject& card = MakeRect(content, "card", {0, -40}, {1000, 1500});
    Round(card.AddComponent<engine::UiImage>());
    card.GetComponent<engine::UiImage>()->SetColor(Frame);
    native.rawBigImage = MakeImage(card, "rawBigImage", {0, 330}, {940, 700}, Slot);
    native.rawIcon = MakeRaw(card, "rawIcon", {-350, -160}, {200, 200});
    // The headline and the advertiser share the icon's height, y from -60 to -260, and start at x
    // = -230, 20 units right of the icon.
    native.tmpHeadline =
        InkLabel(card, "tmpHeadline", {110, -110}, {680, 100}, 54, engine::HorizontalAlign::Left);
    native.tmpAdvertiser =
        InkLabel(card, "tmpAdvertiser", {110, -210}, {680, 70}, 40, engine::HorizontalAlign::Left);
    // The button's own caption is left empty; a separate label inside it carries the ad's call to
    // action, so that the component can reach it and it takes taps.
    engine::Button& cta = MakeButton(card, "btnCta", "", {0, -520}, {860, 170}, Accent);
    native.tmpCta = AdLabel(cta.GetGameObject(), "tmpCta", {0, 0}, {860, 170}, 64);
    // Fits the strip between the big picture's top at 680 and the card's top at 750: it covers y
    // from 692 to 748.
    native.rawAdChoice = MakeRaw(card, "rawAdChoice", {460, 720}, {56, 56});
    MakeBadge(card, {0, 1}, {70, -50});
    MakeCloseAndTimer(content, native.btnClose, native.tmpTimer);
    // Only the content is switched off. The canvas stays active, so showing the ad means
    // activating this one object.
    content.SetActive(false);
}

void BuildMrecIntertitial(MrecIntertital& mrec) {
    GameObject& canvas = MakeAdCanvas("canvasMrecInter");
    GameObject& content = MakeGroup(canvas, "goContent");
    content.AddComponent<engine::UiImage>().SetColor(Backdrop);
    mrec.goContent = content;
    // As wide as the reference canvas. Unlike the native template it has no slots for pictures or
    // texts, just the frame, the badge and the close and timer pair.
    GameObject& frame = MakeRect(content, "rectContent", {0, 0}, {1080, 1000});
    frame.AddComponent<engine::UiImage>().SetColor(Frame);
    mrec.rectContent = Rect(frame);
    MakeBadge(frame, {0, 1}, {70, -50});
    MakeCloseAndTimer(content, mrec.btnClose, mrec.tmpTimer);
    content.SetActive(false);
}

ItemNativeAds& BuildNativeView(GameObject& parent, const std::string& name, Vector2 center,
                               Vector2 size) {
    GameObject& root = MakeRect(parent, name, center, size);
    engine::UiImage& placeholder = MakeImage(root, "load", {0, 0}, size, Slot);
    Round(placeholder);
    // A child beside the placeholder rather than the root itself, so the two can be swapped while
    // the root, which carries the loader, stays active.
    GameObject& viewObject = MakeRect(root, "itemNativeAds", {0, 0}, size);
    engine::UiImage& face = viewObject.AddComponent<engine::UiImage>();
    face.SetColor(Frame);
    Round(face);
    auto& view = viewObject.AddComponent<ItemNativeAds>();
    // The icon stays small enough, and the type small enough, for a headline of two lines
    // beside it on the taller views too.
    const float icon = std::min(size.y - 30.0f, 180.0f);
    const float left = -size.x / 2.0f;
    view.bigIcon = MakeRaw(viewObject, "bigIcon", {left + 15 + icon / 2, 0}, {icon, icon});
    const float textLeft = left + icon + 40.0f;
    // The 320 is the 40 units counted left of the text plus 280 for the button's side, so the text
    // ends 20 units before the button. At 1000 x 150 the icon is 120, the text runs from -340 to
    // 220 and the button starts at 240. The view must be wider than icon + 320, or no width is
    // left.
    const float textWidth = size.x - icon - 320.0f;
    const float textCenter = textLeft + textWidth / 2.0f;
    // Two lines at 0.22 of the height take 0.44, within the box of 0.5. The cap of 44 takes over
    // above a height of 200.
    view.headline =
        InkLabel(viewObject, "headline", {textCenter, size.y * 0.2f}, {textWidth, size.y * 0.5f},
                 std::min(size.y * 0.22f, 44.0f), engine::HorizontalAlign::Left);
    view.advertiser = InkLabel(viewObject, "advertiser", {textCenter, -size.y * 0.3f},
                               {textWidth, size.y * 0.25f}, std::min(size.y * 0.18f, 34.0f),
                               engine::HorizontalAlign::Left);
    engine::Button& cta =
        MakeButton(viewObject, "btnCta", "", {size.x / 2 - 140, 0}, {240, size.y * 0.6f}, Accent);
    view.cta = AdLabel(cta.GetGameObject(), "cta", {0, 0}, {240, size.y * 0.6f}, size.y * 0.2f);
    view.smallIconChoice =
        MakeRaw(viewObject, "smallIconChoice", {size.x / 2 - 20, size.y / 2 - 20}, {30, 30});
    // On these small views the badge sticks out 8 units past the top left corner: 40 - 48 = -8
    // across and -22 + 30 = 8 up.
    MakeBadge(viewObject, {0, 1}, {40, -22});
    view.load = placeholder.GetGameObject();
    viewObject.SetActive(false);
    return view;
}

NativeBanner& AddNativeBanner(GameObject& parent, const std::string& name, Vector2 center,
                              Vector2 size) {
    ItemNativeAds& view = BuildNativeView(parent, name, center, size);
    // BuildNativeView returns the inner view, whose direct parent is the root. The loader goes on
    // the root because the view is inactive until an ad is in, and a component there would not
    // run.
    GameObject& root = view.GetTransform().GetParent()->GetGameObject();
    auto& banner = root.AddComponent<NativeBanner>();
    banner.itemNativeAds = view;
    return banner;
}

NativeAdsLoadOnce& AddNativeAdsLoadOnce(GameObject& parent, const std::string& name, Vector2 center,
                                        Vector2 size, engine::CanvasGroup& panelGroup) {
    ItemNativeAds& view = BuildNativeView(parent, name, center, size);
    GameObject& root = view.GetTransform().GetParent()->GetGameObject();
    auto& loader = root.AddComponent<NativeAdsLoadOnce>();
    loader.itemNativeAds = view;
    // The loader is handed the panel's own group, so it can tell from it how far the panel has
    // faded in.
    loader.CanvasGroup(&panelGroup);
    return loader;
}

void RegisterNativeAdLayouts() {
    // The path is read from Loading_AOA itself, so the registration and the lookup cannot drift
    // apart.
    engine::Resources::Register(std::string(Loading_AOA::Resource.Name()), BuildLoadingOverlay);
}

}  // namespace content::layouts
