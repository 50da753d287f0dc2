#pragma once

#include <filesystem>

#include "engine/render/Image.h"

namespace engine {

// Writes the image as an RGBA PNG. The file is written beside the target and renamed over it,
// so a crash never leaves half a picture under the real name. Throws RenderError with the
// reason on failure. Any thread (SDL_image keeps no shared state for this).
void SavePng(const Image& image, const std::filesystem::path& path);

// Reads a PNG (or any format SDL_image knows) as RGBA. Throws RenderError naming the file on
// failure.
[[nodiscard]] Image LoadPng(const std::filesystem::path& path);

}  // namespace engine
