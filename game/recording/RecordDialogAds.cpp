/*
 * Each swap takes the ad on screen away before it asks for the other one, and looks the manager up
 * afresh every time.
 */
#include "game/recording/RecordDialogAds.h"

#include "game/ads/AdsManager.h"

namespace RecordDialogAds {

void OnDialogShown() {
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMrecCollap(true, false);
        ads->ShowMRECsBottom(true);
    }
}

void OnDialogHidden() {
    if (AdsManager* ads = AdsManager::instance.Get()) {
        ads->HideMRECs(true);
        ads->ShowMrecCollap(false);
    }
}

}  // namespace RecordDialogAds
