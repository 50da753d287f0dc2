#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "engine/render/Image.h"

namespace engine {

// A shared, immutable image that renderers may upload once and cache by Id(). Copies share the
// pixels. A texture never changes: new pixels make a new texture with a new id, so a cache
// entry keyed by id is never stale. A default-constructed texture is empty ("no texture").
// Any thread may create one (ids come from an atomic counter); reading is safe from any thread.
class Texture {
  public:
    Texture() = default;
    explicit Texture(Image image, std::string name = {});

    [[nodiscard]] explicit operator bool() const { return _data != nullptr; }
    // Unique per created texture in this process; 0 for an empty texture.
    [[nodiscard]] std::uint64_t Id() const { return _data ? _data->id : 0; }
    [[nodiscard]] int Width() const { return _data ? _data->image.Width() : 0; }
    [[nodiscard]] int Height() const { return _data ? _data->image.Height() : 0; }
    // An empty image for an empty texture.
    [[nodiscard]] const Image& GetImage() const;
    [[nodiscard]] const std::string& Name() const;

    // Lets a backend notice when the last user dropped the texture, to free its copy.
    [[nodiscard]] std::weak_ptr<const void> Lifetime() const { return _data; }

    bool operator==(const Texture& other) const { return Id() == other.Id(); }

  private:
    struct Data {
        Image image;
        std::string name;
        std::uint64_t id = 0;
    };
    std::shared_ptr<const Data> _data;
};

}  // namespace engine
