#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Image.h"
#include "engine/render/Sprite.h"
#include "engine/render/TextStyle.h"
#include "engine/render/Texture.h"

namespace engine {

// A point of drawn geometry: position in output pixels (origin top-left, y down), texture
// coordinate in 0..1 (u right, v down) and a colour that multiplies the texture.
struct Vertex {
    Vector2 position;
    Vector2 uv;
    Rgba8 color{255, 255, 255, 255};
};

// Four screen corners in the order top-left, top-right, bottom-right, bottom-left of the
// picture drawn on it; any rotation, scale or mirroring is just other corners.
struct Quad {
    std::array<Vector2, 4> corners;

    // Axis-aligned; the rect's x, y is its top-left corner.
    static Quad FromRect(const Rect& rect);
    // The rect turned by `degrees` (clockwise on screen) about `pivot`.
    static Quad Rotated(const Rect& rect, float degrees, Vector2 pivot);
    // The point at (s, t) in 0..1, s from left to right and t from top to bottom.
    [[nodiscard]] Vector2 At(float s, float t) const;
};

enum class FillMethod { Horizontal, Vertical, Radial360 };
// Where the fill starts: Left/Right for Horizontal, Bottom/Top for Vertical, and the direction
// from the centre where the sweep starts for Radial360.
enum class FillOrigin { Left, Right, Bottom, Top };

enum class RenderCommandType {
    Quad,       // 4 vertices in Quad corner order
    Triangles,  // vertexCount / 3 triangles
    SetClip,    // clip to `clip` (or nothing when !clipEnabled) from here on
    Text,       // texts[textIndex]
};

struct RenderCommand {
    RenderCommandType type = RenderCommandType::Quad;
    Texture texture;  // empty: solid colour
    std::uint32_t firstVertex = 0;
    std::uint32_t vertexCount = 0;
    Rect clip;
    bool clipEnabled = false;
    std::uint32_t textIndex = 0;
};

struct TextCommand {
    std::string text;  // UTF-8
    Rect rect;         // top-left x, y in output pixels
    TextStyle style;
};

// One frame's drawing as a backend-neutral list: later commands draw over earlier ones. The UI
// fills it from its canvases in hierarchy order, the world renderer from its meshes; then an
// OffscreenRenderer or the SdlWindowRenderer draws it. Coordinates are output pixels with the
// origin at the top-left and y down. Main thread.
class RenderList {
  public:
    void Reset();

    void SetClearColor(Color color) { _clearColor = color; }
    [[nodiscard]] Color ClearColor() const { return _clearColor; }

    void AddQuad(const Quad& quad, Color color);
    // `uv` is the part of the texture to show, in 0..1 texture coordinates (x, y top-left).
    void AddQuad(const Texture& texture, const Quad& quad, Rect uv = {0.0f, 0.0f, 1.0f, 1.0f},
                 Color tint = Color::White());
    void AddSprite(const Sprite& sprite, const Quad& quad, Color tint = Color::White());

    // 9-slice: the corners keep their size (`border` in texture pixels, x left, y bottom,
    // z right, w top, times `borderScale`), the edges stretch along one axis, the centre along
    // both. Borders wider than the quad shrink together.
    void AddSlicedQuad(const Texture& texture, const Quad& quad, Rect uv, Vector4 border,
                       float borderScale = 1.0f, Color tint = Color::White(),
                       bool fillCenter = true);
    void AddSlicedSprite(const Sprite& sprite, const Quad& quad, float borderScale = 1.0f,
                         Color tint = Color::White(), bool fillCenter = true);

    // Shows `amount` (0..1) of the picture: a bar from one side, or a pie sweep from the centre.
    void AddFilledQuad(const Texture& texture, const Quad& quad, Rect uv, Color tint,
                       FillMethod method, FillOrigin origin, float amount, bool clockwise = true);

    // Any shape as triangles (three vertices each; a trailing partial triangle is dropped).
    void AddTriangles(const Texture& texture, std::span<const Vertex> vertices);

    // Clips everything after it to `rect` intersected with the enclosing clip, until PopClip.
    void PushClip(const Rect& rect);
    // Throws std::logic_error when nothing is pushed (a Push/Pop mismatch in the caller).
    void PopClip();
    [[nodiscard]] std::size_t ClipDepth() const { return _clipStack.size(); }

    void AddText(std::string text, const Rect& rect, const TextStyle& style);

    [[nodiscard]] const std::vector<RenderCommand>& Commands() const { return _commands; }
    [[nodiscard]] const std::vector<Vertex>& Vertices() const { return _vertices; }
    [[nodiscard]] const std::vector<TextCommand>& Texts() const { return _texts; }

  private:
    void PushQuad(const Texture& texture, const std::array<Vertex, 4>& vertices);
    void PushSubQuad(const Texture& texture, const Quad& quad, Rect uv, Rgba8 color, float s0,
                     float t0, float s1, float t1);

    Color _clearColor = Color::Black();
    std::vector<RenderCommand> _commands;
    std::vector<Vertex> _vertices;
    std::vector<TextCommand> _texts;
    std::vector<Rect> _clipStack;
};

}  // namespace engine
