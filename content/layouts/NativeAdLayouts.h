#pragma once

#include <string>

#include "engine/core/GameObject.h"
#include "engine/core/Math.h"
#include "engine/ui/CanvasGroup.h"

class AdmobNativeIntertitial;
class ItemNativeAds;
class MrecIntertital;
class NativeAdsLoadOnce;
class NativeBanner;

// Layouts of the ads the game draws itself: the full-screen native interstitial template, the
// MREC interstitial's frame, the app-open loading overlay and the small native-ad views that
// panels carry. Sizes in units of the 1080 x 1920 reference canvas; positions from the parent's
// centre. Main thread only.
namespace content::layouts {

// Sorting order of the canvas of the full-screen ads: over the screens and the native views.
inline constexpr int FullScreenAdsOrder = 30;

// Builds the native interstitial's template on a canvas of its own and fills the fields of
// `native` with it; the template starts hidden.
void BuildNativeIntertitial(AdmobNativeIntertitial& native);
// Builds the MREC interstitial's frame on a canvas of its own; hidden at first.
void BuildMrecIntertitial(MrecIntertital& mrec);

// A native-ad view under `parent` named `name`: a placeholder "load" shown while no ad is in,
// and the view template "itemNativeAds" beside it (inactive until filled).
ItemNativeAds& BuildNativeView(engine::GameObject& parent, const std::string& name,
                               engine::Vector2 center, engine::Vector2 size);
// The same view with its loader on the view's root.
NativeBanner& AddNativeBanner(engine::GameObject& parent, const std::string& name,
                              engine::Vector2 center, engine::Vector2 size);
// `panelGroup` is the fade group of the panel the view sits on.
NativeAdsLoadOnce& AddNativeAdsLoadOnce(engine::GameObject& parent, const std::string& name,
                                        engine::Vector2 center, engine::Vector2 size,
                                        engine::CanvasGroup& panelGroup);

// Registers the app-open loading overlay under its resource path (Loading_AOA::Resource).
void RegisterNativeAdLayouts();

}  // namespace content::layouts
