/*
 * Builds both store addresses from one identifier, read at each call, so a value set later changes
 * the links asked for afterwards.
 */
#include "game/engagement/StoreLinks.h"

#include <utility>

#ifndef KIVO_APPLICATION_ID
#error "KIVO_APPLICATION_ID is set by game/engagement/CMakeLists.txt"
#endif

namespace {

std::string& Identifier() {
    // Created on the first call, so it is ready even for code that runs during static
    // initialisation.
    static std::string identifier = KIVO_APPLICATION_ID;
    return identifier;
}

}  // namespace

std::string StoreLinks::ApplicationId() {
    return Identifier();
}

void StoreLinks::SetApplicationId(std::string applicationId) {
    Identifier() = std::move(applicationId);
}

std::string StoreLinks::StorePageUrl() {
    return "https://play.google.com/store/apps/details?id=" + Identifier();
}

std::string StoreLinks::StoreAppUrl() {
    return "market://details?id=" + Identifier();
}
