#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/Renderer.h"

namespace engine {

struct WindowOptions {
    std::string title = "Kivo Beats";
    int width = 540;  // window size in points; a high-DPI screen gives more pixels
    int height = 960;
    bool fullscreen = false;  // desktop fullscreen
    bool resizable = true;
    bool highDpi = true;
    bool vsync = true;
    // Shrinks the size, keeping its shape, to fit 90 % of the display's usable area before the
    // window opens (the default window; a size the player asked for is kept).
    bool fitToDisplay = false;

    // width x height scaled down, shape kept, to at most 90 % of the usable width and height
    // (pixels or points alike); unchanged when it already fits.
    [[nodiscard]] static std::pair<int, int> FitInside(int width, int height, int usableWidth,
                                                       int usableHeight);
    // "540x960" -> {540, 960}; nothing for anything else (missing part, zero, junk).
    [[nodiscard]] static std::optional<std::pair<int, int>> ParseSize(std::string_view text);
};

// The desktop window: draws a RenderList through SDL_Renderer (SDL_RenderGeometry, so any
// quad shape works) with textures uploaded once and cached by texture id. It does not read
// events; the platform layer does and tells the UI about resizes. Main thread only.
class SdlWindowRenderer final : public Renderer {
  public:
    // Throws RenderError with SDL's reason when there is no display or no renderer, so the
    // caller can fall back to an OffscreenRenderer. Works under SDL's dummy video driver with
    // the software renderer.
    static std::unique_ptr<SdlWindowRenderer> Create(const WindowOptions& options = {});
    ~SdlWindowRenderer() override;
    SdlWindowRenderer(const SdlWindowRenderer&) = delete;
    SdlWindowRenderer& operator=(const SdlWindowRenderer&) = delete;

    [[nodiscard]] int Width() const override;
    [[nodiscard]] int Height() const override;
    void Render(const RenderList& list) override;
    // Draws `around` over the whole window, then `inside` into `area` (drawable pixels, x, y its
    // top-left corner, rounded to whole pixels; the list's coordinates are relative to that
    // corner, it is cleared to its own clear colour and clipped to the area), and shows the
    // frame: a game laid out for one shape in a window of another.
    void Render(const RenderList& around, const RenderList& inside, const Rect& area);
    // Draws the last frame again into the back buffer and reads it (a presented buffer cannot
    // be read reliably).
    [[nodiscard]] Image ReadPixels() override;

    void SetFullscreen(bool fullscreen);
    [[nodiscard]] bool IsFullscreen() const;
    void SetTitle(const std::string& title);
    // SDL's id of the window, for matching window events.
    [[nodiscard]] std::uint32_t WindowId() const;
    // SDL's name of the renderer in use ("software", "opengl", ...).
    [[nodiscard]] std::string RendererName() const;
    [[nodiscard]] std::size_t CachedTextureCount() const;

  private:
    struct Impl;
    explicit SdlWindowRenderer(std::unique_ptr<Impl> impl);
    // Draws the list's commands into `area` (the whole window when none), cleared first.
    void Draw(const RenderList& list, const Rect* area);
    void DrawLast();
    std::unique_ptr<Impl> _impl;
};

}  // namespace engine
