/*
 * Moves images between memory and files through SDL surfaces. Both directions use the RGBA32
 * format, whose bytes run R, G, B, A on either endianness, and failed SDL calls are turned into
 * RenderErrors carrying SDL's reason. Saving writes to a temporary file first and renames it as
 * the last step.
 */
#include "engine/render/Png.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <system_error>

#include "engine/render/Renderer.h"

namespace engine {

void SavePng(const Image& image, const std::filesystem::path& path) {
    if (image.Empty()) {
        throw RenderError("Cannot save an empty image to " + path.string());
    }
    // SDL wants a mutable pointer but only reads the pixels when saving.
    SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormatFrom(
        const_cast<Rgba8*>(image.Data()), image.Width(), image.Height(), 32, image.Pitch(),
        SDL_PIXELFORMAT_RGBA32);
    if (surface == nullptr) {
        throw RenderError(std::string("Could not wrap the image for saving: ") + SDL_GetError());
    }
    // Appending the suffix keeps the temporary in the target's own directory: shot.png is first
    // written as shot.png.partial.
    std::filesystem::path temporary = path;
    temporary += ".partial";
    int result = IMG_SavePNG(surface, temporary.string().c_str());
    SDL_FreeSurface(surface);
    std::error_code error;
    if (result != 0) {
        std::filesystem::remove(temporary, error);
        throw RenderError("Could not write " + path.string() + ": " + IMG_GetError());
    }
    std::filesystem::rename(temporary, path, error);
    if (error) {
        std::filesystem::remove(temporary, error);
        throw RenderError("Could not move the screenshot into place at " + path.string() + ": " +
                          error.message());
    }
}

Image LoadPng(const std::filesystem::path& path) {
    SDL_Surface* loaded = IMG_Load(path.string().c_str());
    if (loaded == nullptr) {
        throw RenderError("Could not read the image " + path.string() + ": " + IMG_GetError());
    }
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(loaded);
    if (rgba == nullptr) {
        throw RenderError("Could not convert the image " + path.string() + ": " + SDL_GetError());
    }
    Image image(rgba->w, rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Copied row by row, because the surface's pitch may include padding and differ from the
        // image's.
        std::memcpy(image.Row(y), static_cast<const std::uint8_t*>(rgba->pixels) + y * rgba->pitch,
                    static_cast<std::size_t>(image.Pitch()));
    }
    SDL_FreeSurface(rgba);
    return image;
}

}  // namespace engine
