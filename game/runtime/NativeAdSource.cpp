#include "game/runtime/NativeAdSource.h"

#include <utility>

namespace Kivo::Runtime {

namespace {

std::shared_ptr<NativeAdSource>& Slot() {
    static std::shared_ptr<NativeAdSource> source;
    return source;
}

}  // namespace

std::shared_ptr<NativeAdSource> NativeAdSource::Default() {
    return Slot();
}

void NativeAdSource::SetDefault(std::shared_ptr<NativeAdSource> source) {
    Slot() = std::move(source);
}

}  // namespace Kivo::Runtime
