#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Renderer.h"

namespace engine {

// Software renderer: draws a RenderList into an Image in memory, for headless runs, tests and
// screenshots. Pixel centres are sampled (a pixel is covered when its centre is inside, with
// left and top edges inclusive), textures are filtered bilinearly except when drawn at exactly
// their own size on the pixel grid, where they are copied. Textures are kept premultiplied
// (by texture id, freed with the texture) so filtering and blending are a few integer steps per
// pixel. Main thread.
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
    // Textures held in premultiplied form; ones nobody holds any more go at the next frame.
    [[nodiscard]] std::size_t CachedTextureCount() const { return _textures.size(); }

  private:
    struct Clip {
        int x0, y0, x1, y1;
    };
    // A texture's pixels premultiplied by alpha, packed as in memory (r, g, b, a bytes).
    struct Premultiplied {
        int width = 0;
        int height = 0;
        std::vector<std::uint32_t> pixels;
    };
    struct CachedTexture {
        std::weak_ptr<const void> lifetime;
        Premultiplied pixels;
    };

    const Premultiplied* Prepare(const Texture& texture);
    void DropUnusedTextures();
    void DrawQuad(const Texture& texture, const Vertex* v, const Clip& clip);
    void DrawTriangle(const Premultiplied* texture, const Vertex& a, const Vertex& b,
                      const Vertex& c, const Clip& clip);
    void DrawAlignedRect(const Premultiplied* texture, const Image& straight, const Vertex* v,
                         const Clip& clip);

    Image _frame;
    std::unordered_map<std::uint64_t, CachedTexture> _textures;
    // Scratch for DrawAlignedRect, kept to avoid allocating per quad.
    std::vector<int> _columnIndex;
    std::vector<std::uint32_t> _columnWeight;
};

}  // namespace engine
