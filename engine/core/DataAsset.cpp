/*
 * Manages the current engine's list of loaded assets, which owns them. Destroying an asset
 * invalidates its handles first, then takes it off the list and frees it.
 */
#include "engine/core/DataAsset.h"

#include <algorithm>

#include "engine/core/EngineInternals.h"

namespace engine {

DataAsset::DataAsset(std::string name) : Object(std::move(name)) {}

DataAsset::~DataAsset() = default;

void DataAsset::Add(std::unique_ptr<DataAsset> asset) {
    Engine::Current().GetInternals().assets.push_back(std::move(asset));
}

std::vector<DataAsset*> DataAsset::All() {
    std::vector<DataAsset*> result;
    for (const auto& asset : Engine::Current().GetInternals().assets) {
        if (!asset->IsBeingDestroyed()) {
            result.push_back(asset.get());
        }
    }
    return result;
}

std::size_t DataAsset::UnloadUnused() {
    auto& assets = Engine::Current().GetInternals().assets;
    // Handles are collected first because each destruction erases from the list being read. An
    // asset that went along with an earlier one gives a null handle and is not counted.
    std::vector<Ref<DataAsset>> unused;
    for (const auto& asset : assets) {
        if (!asset->_keepLoaded) {
            unused.emplace_back(*asset);
        }
    }
    std::size_t count = 0;
    for (const auto& handle : unused) {
        if (DataAsset* asset = handle.Get()) {
            DestroyImmediate(*asset);
            ++count;
        }
    }
    return count;
}

void DataAsset::DestroyNow() {
    MarkBeingDestroyed();
    InvalidateHandle();
    auto& assets = Engine::Current().GetInternals().assets;
    auto it = std::find_if(assets.begin(), assets.end(),
                           [this](const std::unique_ptr<DataAsset>& a) { return a.get() == this; });
    if (it != assets.end()) {
        // Ownership moves to a local, so the list no longer holds the asset when its destructor
        // runs at the end of this block. Nothing may use this object afterwards.
        std::unique_ptr<DataAsset> owned = std::move(*it);
        assets.erase(it);
    }
}

}  // namespace engine
