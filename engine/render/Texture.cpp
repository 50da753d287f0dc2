/*
 * Packs image, name and a fresh id into one shared block; ids start at 1 because 0 marks an empty
 * texture.
 */
#include "engine/render/Texture.h"

#include <atomic>

namespace engine {

namespace {

std::atomic<std::uint64_t> nextTextureId{1};

}  // namespace

Texture::Texture(Image image, std::string name)
    : _data(std::make_shared<const Data>(
          Data{std::move(image), std::move(name), nextTextureId.fetch_add(1)})) {}

const Image& Texture::GetImage() const {
    // Static, so the returned reference outlives the call.
    static const Image empty;
    return _data ? _data->image : empty;
}

const std::string& Texture::Name() const {
    static const std::string empty;
    return _data ? _data->name : empty;
}

}  // namespace engine
