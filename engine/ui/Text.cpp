/*
 * Draws a label by packing its settings into a TextStyle and adding the text to the render list.
 */
#include "engine/ui/Text.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

Text::Text() {
    SetColor(Color::Black());
}

void Text::PopulateRenderList(UiDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr || _text.empty()) {
        return;
    }
    TextStyle style;
    style.color = DrawColor(context);
    if (style.color.a <= 0.0f) {
        return;
    }
    // The list works in output pixels, so a size of 40 at scale 1.5 becomes 60.
    style.fontSize = _fontSize * context.ScaleFactor();
    style.horizontal = _horizontal;
    style.vertical = _vertical;
    style.wrap = _wrap;
    style.lineSpacing = _lineSpacing;
    style.font = _font;
    context.List().AddText(_text, context.ToScreenBounds(*rect, rect->GetRect()), style);
}

}  // namespace engine
