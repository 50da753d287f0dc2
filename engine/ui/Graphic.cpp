/*
 * Gives UI graphics their default behaviour: drawing nothing, testing the pointer against the
 * rectangle, and mixing the final colour.
 */
#include "engine/ui/Graphic.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

RectTransform* Graphic::GetRectTransform() const {
    return RectTransform::Of(GetGameObject());
}

void Graphic::PopulateRenderList(UiDrawContext& context) {
    (void)context;
}

bool Graphic::IsRaycastHit(Vector2 screenPoint) const {
    // An object without a RectTransform has no area, so it is a miss.
    const RectTransform* rect = GetRectTransform();
    return rect != nullptr && rect->ContainsScreenPoint(screenPoint);
}

Color Graphic::DrawColor(const UiDrawContext& context) const {
    Color color = _color;
    if (_material) {
        color = color * _material->GetColor();
    }
    color.a *= context.GroupAlpha();
    return color;
}

}  // namespace engine
