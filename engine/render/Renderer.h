#pragma once

#include <optional>
#include <stdexcept>

#include "engine/render/Image.h"
#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"

namespace engine {

class RenderError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// Draws a RenderList as one frame: cleared to the list's clear colour, then every command in
// order. The two backends (OffscreenRenderer, SdlWindowRenderer) give the same picture up to
// filtering differences. Main thread only.
class Renderer {
  public:
    virtual ~Renderer() = default;

    // Size of the drawing surface in pixels (for a high-DPI window: the drawable, not points).
    [[nodiscard]] virtual int Width() const = 0;
    [[nodiscard]] virtual int Height() const = 0;
    // Draws the frame (and shows it, for a window).
    virtual void Render(const RenderList& list) = 0;
    // The pixels of the last frame drawn.
    [[nodiscard]] virtual Image ReadPixels() = 0;

    // Where a text command's block lands: its texture and its rectangle, snapped to whole
    // pixels so glyphs stay sharp. Empty when the text draws nothing. Shared by the backends so
    // text is laid out identically.
    struct PlacedText {
        Texture texture;
        Rect rect;
        Rgba8 tint;
    };
    [[nodiscard]] static std::optional<PlacedText> PlaceText(const TextCommand& text);
};

}  // namespace engine
