#pragma once

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/render/Image.h"
#include "engine/render/RenderBands.h"
#include "engine/render/Renderer.h"

namespace engine {

// Software renderer: draws a RenderList into an Image in memory, for headless runs, tests and
// screenshots. Pixel centres are sampled (a pixel is covered when its centre is inside, with
// left and top edges inclusive), textures are filtered bilinearly except when drawn at exactly
// their own size on the pixel grid, where they are copied. Textures are kept premultiplied
// (by texture id, freed with the texture) so filtering and blending are a few integer steps per
// pixel. A big frame is drawn in bands of rows on a few worker threads; every pixel still sees
// the commands in order, so the picture does not depend on the number of bands. When a frame
// starts with the same commands as the one before (a stage's background, say), the picture after
// them is kept and the next frame starts from it, and a band of rows that the frame's commands
// touch exactly as the last frame's did is not drawn again at all. Main thread.
class OffscreenRenderer final : public Renderer {
  public:
    OffscreenRenderer(int width, int height);
    ~OffscreenRenderer() override;
    OffscreenRenderer(const OffscreenRenderer&) = delete;
    OffscreenRenderer& operator=(const OffscreenRenderer&) = delete;

    void Resize(int width, int height);

    [[nodiscard]] int Width() const override { return _frame.Width(); }
    [[nodiscard]] int Height() const override { return _frame.Height(); }
    void Render(const RenderList& list) override;
    [[nodiscard]] Image ReadPixels() override { return _frame; }
    // The last frame, without copying.
    [[nodiscard]] const Image& Frame() const { return _frame; }
    // Textures held in premultiplied form; ones nobody holds any more go at the next frame.
    [[nodiscard]] std::size_t CachedTextureCount() const { return _textures.size(); }

    // Bands of rows a frame is cut into (1 draws on the calling thread alone), at least 1 and
    // at most one per 16 rows of the frame.
    void SetBandCount(int bands);
    [[nodiscard]] int BandCount() const { return _bandCount; }
    // Keeping the picture of an unchanged start of the frame; on by default.
    void SetKeepUnchangedStart(bool keep);
    // Leaving the bands whose commands did not change as the last frame drew them; on by
    // default (off draws every band of every frame, as for measuring the drawing itself).
    void SetLeaveUnchangedBands(bool leave) { _leaveUnchangedBands = leave; }
    // Four pixels at a time with SSE2 where the processor has it (the same pixels as one at a
    // time); on by default.
    void SetVectorPixels(bool on) { _vectorPixels = on; }
    // Commands of the last frame that were not drawn because their picture was kept.
    [[nodiscard]] std::size_t ReusedCommandCount() const { return _reusedItems; }
    // Bands of the last frame that were drawn; the others were left as the frame before had them.
    [[nodiscard]] int DrawnBandCount() const { return _drawnBands; }

  private:
    struct Clip {
        int x0, y0, x1, y1;
        bool operator==(const Clip&) const = default;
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

    // One thing to draw, resolved on the main thread before the bands start: its texture
    // ready, its clip worked out, a text placed.
    struct Item {
        enum class Kind : std::uint8_t { Quad, Triangles };
        Kind kind = Kind::Quad;
        const Premultiplied* texels = nullptr;  // null: solid colour
        const Image* straight = nullptr;
        std::uint64_t textureId = 0;
        std::uint32_t firstVertex = 0;  // into _itemVertices
        std::uint32_t vertexCount = 0;
        Clip clip{};
        // Rows the item may touch, [rowFrom, rowTo), inside its clip.
        int rowFrom = 0;
        int rowTo = 0;
    };
    // Scratch of one band, kept to avoid allocating per quad.
    struct Scratch {
        std::vector<int> columnIndex;
        std::vector<std::uint32_t> columnWeight;
    };

    const Premultiplied* Prepare(const Texture& texture);
    void DropUnusedTextures();
    void Resolve(const RenderList& list);
    [[nodiscard]] std::size_t UnchangedItems() const;
    [[nodiscard]] bool SameAsLast(const Item& item, const Item& last) const;
    // Which bands need drawing: those whose items differ from the last frame's (all when
    // `everything`); fills _bandsToDraw and remembers this frame's items per band.
    void FindBandsToDraw(int bands, bool everything);
    [[nodiscard]] bool WorthKeeping(std::size_t items) const;
    void DrawBand(int band, int bands, std::size_t firstItem, std::size_t keepAt);
    void DrawItem(const Item& item, const Clip& clip, Scratch& scratch);
    void DrawTriangle(const Premultiplied* texture, const Vertex& a, const Vertex& b,
                      const Vertex& c, const Clip& clip);
    void DrawAlignedRect(const Premultiplied* texture, const Image& straight, const Vertex* v,
                         const Clip& clip, Scratch& scratch);
    [[nodiscard]] Clip BandClip(int band, int bands) const;

    Image _frame;
    std::unordered_map<std::uint64_t, CachedTexture> _textures;
    int _bandCount = 1;
    std::unique_ptr<RenderBands> _workers;
    std::vector<Scratch> _scratch;

    // This frame's items and the previous frame's, to find the unchanged start.
    std::vector<Item> _items;
    std::vector<Vertex> _itemVertices;
    std::vector<Texture> _textTextures;  // alive until the frame is drawn
    std::vector<Item> _lastItems;
    std::vector<Vertex> _lastVertices;
    Color _clearColor = Color::Black();
    Color _lastClearColor = Color::Black();
    // The picture after the first _keptItems items of the frame (0: none kept).
    bool _keepUnchangedStart = true;
    bool _vectorPixels = true;
    Image _kept;
    std::size_t _keptItems = 0;
    std::size_t _reusedItems = 0;

    // Per band of the last frame, the indices of the items that touch it (into _lastItems once
    // the frame is done); only meaningful while _recordedBands is the band count drawn.
    std::vector<std::vector<std::uint32_t>> _bandItems;
    std::vector<std::vector<std::uint32_t>> _lastBandItems;
    bool _leaveUnchangedBands = true;
    int _recordedBands = 0;
    std::vector<int> _bandsToDraw;
    int _drawnBands = 0;
};

}  // namespace engine
