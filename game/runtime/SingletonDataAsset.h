#pragma once

#include <string>

#include "engine/core/DataAsset.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeName.h"
#include "engine/platform/Debug.h"

namespace Kivo::Runtime {

// Base of a data asset of which exactly one must be loaded: T::Instance() returns it and keeps
// it loaded. With none or several loaded it logs an error and returns nullptr (and looks again
// next time). Main thread only.
template <class T>
class SingletonDataAsset : public engine::DataAsset {
  public:
    [[nodiscard]] static T* Instance();

  protected:
    explicit SingletonDataAsset(std::string name = {}) : engine::DataAsset(std::move(name)) {}

  private:
    static inline engine::Ref<T> _instance;
};

template <class T>
T* SingletonDataAsset<T>::Instance() {
    if (T* live = _instance.Get()) {
        return live;
    }
    auto found = engine::DataAsset::FindAll<T>();
    if (found.empty()) {
        engine::Debug::LogError("SingletonDataAsset: zero results were found for " +
                                engine::FullTypeName<T>());
        return nullptr;
    }
    if (found.size() > 1) {
        engine::Debug::LogError("SingletonDataAsset: more than one result was found for " +
                                engine::FullTypeName<T>());
        return nullptr;
    }
    found[0]->SetKeepLoaded(true);
    _instance = found[0];
    return found[0];
}

}  // namespace Kivo::Runtime
