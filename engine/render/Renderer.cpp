/*
 * Turns a text command into a rendered texture and an aligned rectangle to draw it in.
 */
#include "engine/render/Renderer.h"

#include <cmath>

#include "engine/render/Font.h"

namespace engine {

std::optional<Renderer::PlacedText> Renderer::PlaceText(const TextCommand& text) {
    const TextStyle& style = text.style;
    std::shared_ptr<Font> font = style.font ? style.font : Font::Default();
    TextBlock block = font->Render(text.text, style.fontSize, style.wrap ? text.rect.width : 0.0f,
                                   style.horizontal, style.lineSpacing);
    if (!block.texture) {
        return std::nullopt;
    }
    float w = static_cast<float>(block.width);
    float h = static_cast<float>(block.height);
    float x = text.rect.x;
    if (style.horizontal == HorizontalAlign::Center) {
        // Text larger than its rectangle spills over evenly: a 100-wide block in a 60-wide
        // rectangle moves x by -20.
        x += (text.rect.width - w) / 2.0f;
    } else if (style.horizontal == HorizontalAlign::Right) {
        x += text.rect.width - w;
    }
    float y = text.rect.y;
    if (style.vertical == VerticalAlign::Middle) {
        y += (text.rect.height - h) / 2.0f;
    } else if (style.vertical == VerticalAlign::Bottom) {
        y += text.rect.height - h;
    }
    // Only the position is rounded, since centring can land on half pixels; the block's own size
    // is kept so that a texel covers one pixel.
    return PlacedText{
        block.texture, {std::round(x), std::round(y), w, h}, Rgba8::FromColor(style.color)};
}

}  // namespace engine
