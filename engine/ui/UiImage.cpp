/*
 * Draws a sprite or plain coloured quad over its rectangle: stretched, sliced or partly filled.
 * PopulateRenderList skips invisible colours, turns the area from DrawRect into a screen quad and
 * picks the render list call by type. DrawRect narrows that area when the sprite's proportions
 * must be kept, while SetNativeSize changes the rectangle itself.
 */
#include "engine/ui/UiImage.h"

#include "engine/ui/RectTransform.h"
#include "engine/ui/UiDrawContext.h"

namespace engine {

void UiImage::SetNativeSize() {
    RectTransform* rect = GetRectTransform();
    if (rect == nullptr || !_sprite) {
        return;
    }
    // Collapse to the anchor the rect currently sits around, so it stays in place.
    const Vector2 mid{
        Mathf::LerpUnclamped(rect->AnchorMin().x, rect->AnchorMax().x, rect->Pivot().x),
        Mathf::LerpUnclamped(rect->AnchorMin().y, rect->AnchorMax().y, rect->Pivot().y)};
    // With equal anchors the size delta is the whole size. Anchors 0..1 with pivot 0.5 collapse to
    // 0.5.
    rect->SetAnchors(mid, mid);
    rect->SetSizeDelta({_sprite.rect.width, _sprite.rect.height});
}

Rect UiImage::DrawRect() const {
    const RectTransform* rect = GetRectTransform();
    Rect area = rect->GetRect();
    // Sliced images always fill the area, and the height checks protect both divisions below. The
    // caller must have checked that the RectTransform exists.
    if (!_preserveAspect || !_sprite || _type == Type::Sliced || _sprite.rect.height <= 0.0f ||
        area.height <= 0.0f) {
        return area;
    }
    const float spriteAspect = _sprite.rect.width / _sprite.rect.height;
    const float areaAspect = area.width / area.height;
    const Vector2 pivot = rect->Pivot();
    if (spriteAspect > areaAspect) {
        const float height = area.width / spriteAspect;
        // The pivot shares out the spare height: a 2:1 sprite in a 200 x 200 area becomes 200 x
        // 100, and pivot 0.5 raises y by 50.
        area.y += (area.height - height) * pivot.y;
        area.height = height;
    } else {
        const float width = area.height * spriteAspect;
        area.x += (area.width - width) * pivot.x;
        area.width = width;
    }
    return area;
}

void UiImage::PopulateRenderList(UiDrawContext& context) {
    const RectTransform* rect = GetRectTransform();
    if (rect == nullptr) {
        return;
    }
    const Color color = DrawColor(context);
    if (color.a <= 0.0f) {
        return;
    }
    const Quad quad = context.ToScreenQuad(*rect, DrawRect());
    RenderList& list = context.List();
    const Rect uv = _sprite ? _sprite.UvRect() : Rect{0.0f, 0.0f, 1.0f, 1.0f};
    switch (_type) {
        case Type::Simple:
            if (_sprite) {
                list.AddSprite(_sprite, quad, color);
            } else {
                list.AddQuad(quad, color);
            }
            break;
        case Type::Sliced:
            // Without borders there is nothing to slice, so the sprite is stretched as in Simple.
            if (_sprite && _sprite.HasBorder()) {
                list.AddSlicedSprite(_sprite, quad, context.ScaleFactor(), color);
            } else if (_sprite) {
                list.AddSprite(_sprite, quad, color);
            } else {
                list.AddQuad(quad, color);
            }
            break;
        case Type::Filled:
            if (_fillAmount <= 0.0f) {
                break;
            }
            list.AddFilledQuad(_sprite.texture, quad, uv, color, _fillMethod, _fillOrigin,
                               _fillAmount, _fillClockwise);
            break;
    }
}

}  // namespace engine
