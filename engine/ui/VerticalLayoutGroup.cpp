/*
 * Walks the children in order with a running depth from the top edge, places each active rect at
 * that depth and adds its height. The final depth, padding included, becomes the object's own
 * height when fitting is on.
 */
#include "engine/ui/VerticalLayoutGroup.h"

#include "engine/core/GameObject.h"
#include "engine/ui/RectTransform.h"

namespace engine {

void VerticalLayoutGroup::LayoutNow() {
    RectTransform* own = RectTransform::Of(GetGameObject());
    if (own == nullptr) {
        return;
    }
    GameObject& object = GetGameObject();
    float used = _padding.top;
    bool first = true;
    for (std::size_t i = 0; i < object.ChildCount(); ++i) {
        GameObject& child = object.GetChild(i);
        RectTransform* rect = RectTransform::Of(child);
        if (!child.ActiveSelf() || rect == nullptr) {
            continue;
        }
        if (!first) {
            used += _spacing;
        }
        first = false;
        // Anchored to the top centre, so the place does not depend on this rect's height.
        const float height = rect->GetRect().height;
        const Vector2 pivot = rect->Pivot();
        const Vector2 anchor{0.5f, 1.0f};
        if (rect->AnchorMin() != anchor || rect->AnchorMax() != anchor) {
            // Taken before the anchors collapse to a point, since from then on the size delta
            // alone sets the size and a stretched child would lose its width.
            const float width = rect->GetRect().width;
            rect->SetAnchors(anchor, anchor);
            rect->SetSizeDelta({width, height});
        }
        const float width = rect->GetRect().width;
        const float x = (_padding.left - _padding.right) * 0.5f + (pivot.x - 0.5f) * width;
        // With top padding 10, height 40 and pivot y 0.5, this gives -10 - 20 = -30.
        const float y = -used - (1.0f - pivot.y) * height;
        if (rect->AnchoredPosition() != Vector2{x, y}) {
            rect->SetAnchoredPosition({x, y});
        }
        used += height;
    }
    used += _padding.bottom;
    if (_fitContentHeight && own->GetRect().height != used) {
        own->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, used);
    }
}

}  // namespace engine
