#pragma once

#include "engine/render/RenderList.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"

namespace engine {

// Draws a whole texture, or the part uvRect selects, stretched over its RectTransform. uvRect
// is in texture coordinates with x, y at the top-left (v down), as the render list takes it;
// beyond 0..1 the texture repeats, so moving uvRect.x every frame scrolls a tiled background.
// Without a texture it draws a plain rectangle of its colour. Main thread only.
class RawImage : public Graphic {
  public:
    [[nodiscard]] const Texture& GetTexture() const { return _texture; }
    void SetTexture(Texture texture) { _texture = std::move(texture); }
    [[nodiscard]] Rect UvRect() const { return _uvRect; }
    void SetUvRect(Rect uv) { _uvRect = uv; }

    void PopulateRenderList(UiDrawContext& context) override;

  private:
    void AddWrapped(RenderList& list, const Quad& quad, Color color) const;

    Texture _texture;
    Rect _uvRect{0.0f, 0.0f, 1.0f, 1.0f};
};

}  // namespace engine
