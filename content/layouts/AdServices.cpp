/*
 * Fits out the services object for ads: the ad controller gets its debug flag, its direct
 * interstitial and the close frame of the collapsible MREC. The frame is built hidden, and the
 * controller keeps references to it and to its button. A separate call puts the ad start-up and
 * its consent component on one object and links them.
 */
#include "content/layouts/AdServices.h"

#include "content/layouts/RecordLayoutKit.h"
#include "engine/ui/Canvas.h"
#include "game/ads/AdmobIntertitialAds.h"
#include "game/ads/AdsConsentController.h"
#include "game/ads/AdsManager.h"
#include "game/ads/AdsStartupController.h"
#include "services/ads/AdPlaceholderLayer.h"
#include "services/ads/AdSimulation.h"
#include "services/ads/mediation/MediationSdk.h"

namespace content::layouts {

namespace {

// Over the SDK's banner and MREC views, under its full-screen test ad.
constexpr int MrecFrameSortingOrder = services::AdPlaceholderLayer::SortingOrder + 1;

void BuildMrecFrame(engine::GameObject& services, AdsManager& ads) {
    engine::GameObject& canvasObject =
        services.CreateChild<engine::RectTransform>("canvasMrecCollap");
    canvasObject.AddComponent<engine::Canvas>().SetSortingOrder(MrecFrameSortingOrder);
    engine::GameObject& frame = kit::MakeGroup(canvasObject, "objMrecColapp");
    // The close button sits on the top-right corner of the MREC at the bottom centre.
    const engine::Vector2 mrec = services::MediationSdk::MrecSizeDp * services::MediationSdk::Density;
    engine::GameObject& corner = kit::MakeRect(frame, "mrecArea", {0.0f, 0.0f}, mrec);
    // Anchor and pivot share the bottom centre, so the area grows up from the bottom edge and
    // matches the MREC at any canvas height.
    kit::Rect(corner).SetAnchors({0.5f, 0.0f}, {0.5f, 0.0f});
    kit::Rect(corner).SetPivot({0.5f, 0.0f});
    // The centre of this 80 by 80 button lies 40 in from the right edge and 40 above the top, so
    // it ends flush with the right side and rests on the top edge without covering the MREC.
    ads.btnCloseMrecCollap = kit::MakeButton(corner, "btnCloseMrecCollap", "X",
                                             {mrec.x * 0.5f - 40.0f, mrec.y * 0.5f + 40.0f},
                                             {80.0f, 80.0f}, kit::Quiet);
    ads.objMrecColapp = frame;
    frame.SetActive(false);
}

}  // namespace

void AddAdComponents(engine::GameObject& services, AdsManager& ads) {
    ads.isDebug = services::AdSimulation::Instance().IsOff();
    ads.AdmobIntertitial = services.AddComponent<AdmobIntertitialAds>();
    BuildMrecFrame(services, ads);
}

void AddAdStartup(engine::GameObject& object) {
    auto& startup = object.AddComponent<AdsStartupController>();
    startup._consentController = object.AddComponent<AdsConsentController>();
}

}  // namespace content::layouts
