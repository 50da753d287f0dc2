#include "game/ads/AppOpenAdSource.h"

#include <utility>

namespace {

std::shared_ptr<AppOpenAdSource>& Slot() {
    static std::shared_ptr<AppOpenAdSource> source;
    return source;
}

}  // namespace

std::shared_ptr<AppOpenAdSource> AppOpenAdSource::Default() {
    return Slot();
}

void AppOpenAdSource::SetDefault(std::shared_ptr<AppOpenAdSource> source) {
    Slot() = std::move(source);
}
