#include "game/ads/AdmobNativeIntertitial.h"

#include <utility>

bool AdmobNativeIntertitial::IsNativeReady() const {
    return false;
}

void AdmobNativeIntertitial::RequestNativeAds() {}

void AdmobNativeIntertitial::ShowAdsNative(std::function<void()> actionDone) {
    // Nothing in stock to show: the game goes on at once, as after a closed ad.
    if (actionDone) {
        actionDone();
    }
}
