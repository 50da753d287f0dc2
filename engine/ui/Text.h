#pragma once

#include <memory>
#include <string>

#include "engine/render/TextStyle.h"
#include "engine/ui/Graphic.h"

namespace engine {

class Font;

// A label: UTF-8 text of any script (the default font chain covers Latin with Vietnamese marks
// and Chinese) laid out inside its RectTransform. fontSize is in canvas units and scales with
// the canvas; wrapping breaks lines at the rect's width. Drawn upright inside the rect's
// on-screen bounds. Main thread only.
class Text : public Graphic {
  public:
    Text();

    [[nodiscard]] const std::string& GetText() const { return _text; }
    void SetText(std::string text) { _text = std::move(text); }
    [[nodiscard]] float FontSize() const { return _fontSize; }
    void SetFontSize(float size) { _fontSize = size > 0.0f ? size : 1.0f; }
    // Null: the default font chain.
    [[nodiscard]] const std::shared_ptr<Font>& GetFont() const { return _font; }
    void SetFont(std::shared_ptr<Font> font) { _font = std::move(font); }
    [[nodiscard]] HorizontalAlign GetHorizontalAlign() const { return _horizontal; }
    [[nodiscard]] VerticalAlign GetVerticalAlign() const { return _vertical; }
    void SetAlignment(HorizontalAlign horizontal, VerticalAlign vertical) {
        _horizontal = horizontal;
        _vertical = vertical;
    }
    [[nodiscard]] bool Wrap() const { return _wrap; }
    void SetWrap(bool wrap) { _wrap = wrap; }
    [[nodiscard]] float LineSpacing() const { return _lineSpacing; }
    void SetLineSpacing(float spacing) { _lineSpacing = spacing; }

    void PopulateRenderList(UiDrawContext& context) override;

  private:
    std::string _text;
    float _fontSize = 40.0f;
    std::shared_ptr<Font> _font;
    HorizontalAlign _horizontal = HorizontalAlign::Left;
    VerticalAlign _vertical = VerticalAlign::Top;
    bool _wrap = true;
    float _lineSpacing = 1.0f;
};

}  // namespace engine
