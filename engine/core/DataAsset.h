#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Object.h"

namespace engine {

// Base of authored data that lives outside any scene (settings tables and the like). Loaded
// assets belong to the current Engine; UnloadUnused drops those nobody marked as kept. Main
// thread only.
class DataAsset : public Object {
  public:
    ~DataAsset() override;

    // Loads an asset: the engine owns it from now on.
    template <class T, class... Args>
    static T& Load(Args&&... args) {
        auto asset = std::make_unique<T>(std::forward<Args>(args)...);
        T& result = *asset;
        Add(std::move(asset));
        return result;
    }
    // Every loaded asset of type T (or derived), in load order.
    template <class T>
    [[nodiscard]] static std::vector<T*> FindAll() {
        std::vector<T*> result;
        for (DataAsset* asset : All()) {
            if (auto* match = dynamic_cast<T*>(asset)) {
                result.push_back(match);
            }
        }
        return result;
    }
    // Drops every loaded asset not marked KeepLoaded; returns how many went.
    static std::size_t UnloadUnused();

    void SetKeepLoaded(bool keep) { _keepLoaded = keep; }
    [[nodiscard]] bool IsKeptLoaded() const { return _keepLoaded; }

  protected:
    explicit DataAsset(std::string name = {});
    void DestroyNow() override;

  private:
    static void Add(std::unique_ptr<DataAsset> asset);
    static std::vector<DataAsset*> All();

    bool _keepLoaded = false;
};

}  // namespace engine
