#pragma once

#include <memory>

#include "engine/core/Math.h"

namespace engine {

class Font;

enum class HorizontalAlign { Left, Center, Right };
enum class VerticalAlign { Top, Middle, Bottom };

// How a piece of text is drawn inside its rectangle. Sizes are in output pixels.
struct TextStyle {
    float fontSize = 28.0f;  // em size in pixels; rounded to whole pixels when rasterised
    Color color = Color::White();
    HorizontalAlign horizontal = HorizontalAlign::Left;
    VerticalAlign vertical = VerticalAlign::Top;
    bool wrap = true;            // break lines at the rectangle's width
    float lineSpacing = 1.0f;    // multiple of the font's line height
    std::shared_ptr<Font> font;  // null: Font::Default()
};

}  // namespace engine
