#pragma once

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// Software renderer: draws a RenderList into an Image in memory, for headless runs, tests and
// screenshots. Pixel centres are sampled (a pixel is covered when its centre is inside, with
// left and top edges inclusive), textures are filtered bilinearly except when drawn at exactly
// their own size on the pixel grid, where they are copied. Main thread.
class OffscreenRenderer final : public Renderer {
  public:
    OffscreenRenderer(int width, int height);

    void Resize(int width, int height);

    [[nodiscard]] int Width() const override { return _frame.Width(); }
    [[nodiscard]] int Height() const override { return _frame.Height(); }
    void Render(const RenderList& list) override;
    [[nodiscard]] Image ReadPixels() override { return _frame; }
    // The last frame, without copying.
    [[nodiscard]] const Image& Frame() const { return _frame; }

  private:
    struct Clip {
        int x0, y0, x1, y1;
    };
    void DrawQuad(const Texture& texture, const Vertex* v, const Clip& clip);
    void DrawTriangle(const Texture& texture, const Vertex& a, const Vertex& b, const Vertex& c,
                      const Clip& clip);
    void DrawAlignedRect(const Texture& texture, const Vertex* v, const Clip& clip);

    Image _frame;
};

}  // namespace engine
