#include "engine/ui/RawImage.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void RawImage::PopulateRenderList(UiDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Color color = DrawColor(context);
    if (color.a <= 0.0f) {
        return;
    }
    const Quad quad = context.ToScreenQuad(*rect, rect->GetRect());
    if (_texture) {
        context.List().AddQuad(_texture, quad, _uvRect, color);
    } else {
        context.List().AddQuad(quad, color);
    }
}

}  // namespace engine
