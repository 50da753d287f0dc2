/*
 * Works out where a UI rectangle lies from its anchors, pivot, offset and size, and answers
 * queries about it in local, canvas and screen space. Setters store their value and then bump a
 * global epoch; nothing else is recomputed until a query finds its cached layout stamped with an
 * older one. That query pulls in the parent's layout first, so a chain of rects resolves from the
 * top down. The base Transform's position is only a mirror, apart from z, which is read back from
 * it.
 */
#include "engine/ui/RectTransform.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/UiRole.h"

namespace engine {

namespace {
// Bumped by every layout change; caches stamped with an older value are stale. Starts at 1 so
// a fresh rect (stamped 0) always computes.
unsigned long long layoutEpoch = 1;

// The role bit, set in the RectTransform constructor, is what makes the static_cast valid.
const RectTransform* AsRect(const Transform* transform) {
    return transform != nullptr && (transform->Roles() & UiRole::RectTransform) != 0
               ? static_cast<const RectTransform*>(transform)
               : nullptr;
}

// The canvas on a transform's object; a bit test first, as layout asks this of every ancestor.
Canvas* CanvasOn(const Transform& transform) {
    return transform.GetGameObject().HasComponentRole(UiRole::Canvas)
               ? transform.GetComponent<Canvas>()
               : nullptr;
}

// From the space of a plain Transform (a UI rect's unusual non-UI parent) up to the root canvas.
Matrix4x4 ChainToCanvas(const Transform* from) {
    Matrix4x4 result;
    for (const Transform* current = from; current != nullptr; current = current->GetParent()) {
        if (const Canvas* canvas = CanvasOn(*current);
            canvas != nullptr && canvas->IsRootCanvas()) {
            // Parents multiply from the left, as points pass through the innermost matrix first.
            // The root canvas's own matrix is included, and anything above it is left out.
            return current->LocalMatrix() * result;
        }
        result = current->LocalMatrix() * result;
    }
    return result;
}
}  // namespace

RectTransform::RectTransform() {
    AddRoles(UiRole::RectTransform);
}

RectTransform* RectTransform::Of(const GameObject& object) {
    Transform& transform = object.GetTransform();
    return (transform.Roles() & UiRole::RectTransform) != 0
               ? static_cast<RectTransform*>(&transform)
               : nullptr;
}

// The anchored position and size delta keep their values, so changing an anchor moves or resizes
// the rectangle unless they are adjusted too.
void RectTransform::SetAnchorMin(Vector2 value) {
    _anchorMin = value;
    SyncLocalPosition();
}

void RectTransform::SetAnchorMax(Vector2 value) {
    _anchorMax = value;
    SyncLocalPosition();
}

void RectTransform::SetAnchors(Vector2 min, Vector2 max) {
    _anchorMin = min;
    _anchorMax = max;
    SyncLocalPosition();
}

// The anchored position is kept, so the rectangle slides around it: with point anchors and a width
// of 100, going from pivot 0.5 to 0 moves the left edge from -50 to 0.
void RectTransform::SetPivot(Vector2 value) {
    _pivot = value;
    SyncLocalPosition();
}

void RectTransform::SetAnchoredPosition(Vector2 value) {
    _anchoredPosition = value;
    SyncLocalPosition();
}

void RectTransform::SetSizeDelta(Vector2 value) {
    _sizeDelta = value;
    SyncLocalPosition();
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    const Rect parent = ParentRect();
    if (axis == Axis::Horizontal) {
        // Solves size = anchor span * parent + sizeDelta for sizeDelta: anchors 0.25 to 0.75 in a
        // parent 400 wide span 200, so a size of 300 stores 100. A later change of the parent's
        // width still changes the size.
        _sizeDelta.x = size - (_anchorMax.x - _anchorMin.x) * parent.width;
    } else {
        _sizeDelta.y = size - (_anchorMax.y - _anchorMin.y) * parent.height;
    }
    SyncLocalPosition();
}

Vector2 RectTransform::OffsetMin() const {
    return {_anchoredPosition.x - _sizeDelta.x * _pivot.x,
            _anchoredPosition.y - _sizeDelta.y * _pivot.y};
}

void RectTransform::SetOffsetMin(Vector2 value) {
    const Vector2 shift = value - OffsetMin();
    _sizeDelta -= shift;
    // Shares the shift by the pivot so that the upper-right edges stay put. With pivot 0.5,
    // position 0 and size delta 100, moving the minimum from -50 to -30 gives size 80 and position
    // 10, and the maximum remains 50.
    _anchoredPosition += Vector2{shift.x * (1.0f - _pivot.x), shift.y * (1.0f - _pivot.y)};
    SyncLocalPosition();
}

Vector2 RectTransform::OffsetMax() const {
    return {_anchoredPosition.x + _sizeDelta.x * (1.0f - _pivot.x),
            _anchoredPosition.y + _sizeDelta.y * (1.0f - _pivot.y)};
}

void RectTransform::SetOffsetMax(Vector2 value) {
    const Vector2 shift = value - OffsetMax();
    _sizeDelta += shift;
    // The mirror case: growing by the shift and moving by its pivot share leaves OffsetMin
    // unchanged.
    _anchoredPosition += Vector2{shift.x * _pivot.x, shift.y * _pivot.y};
    SyncLocalPosition();
}

Rect RectTransform::ParentRect() const {
    if (const auto* parent = AsRect(GetParent())) {
        return parent->GetRect();
    }
    return {};
}

Rect RectTransform::GetRect() const {
    return CurrentLayout().rect;
}

Rect RectTransform::ComputeRect(bool isRootCanvas) const {
    Vector2 size;
    if (isRootCanvas) {
        // A root canvas always covers the screen, whatever its own values say.
        size = GetComponent<Canvas>()->CanvasSize();
        // Centred on the origin whatever the pivot; ComputeLocalMatrix moves it by the same half
        // size, which puts the lower-left corner at 0, 0.
        return {-0.5f * size.x, -0.5f * size.y, size.x, size.y};
    }
    const Rect parent = ParentRect();
    // Stretched anchors 0 to 1 with a size delta of -20 in a parent 400 wide give 380, and a pivot
    // of 0.5 then starts the rectangle at -190.
    size = {(_anchorMax.x - _anchorMin.x) * parent.width + _sizeDelta.x,
            (_anchorMax.y - _anchorMin.y) * parent.height + _sizeDelta.y};
    return {-_pivot.x * size.x, -_pivot.y * size.y, size.x, size.y};
}

Vector2 RectTransform::PivotInParent() const {
    const Rect parent = ParentRect();
    // Unclamped, so a pivot outside 0..1 extrapolates past the anchors.
    const Vector2 anchor{Mathf::LerpUnclamped(_anchorMin.x, _anchorMax.x, _pivot.x),
                         Mathf::LerpUnclamped(_anchorMin.y, _anchorMax.y, _pivot.y)};
    // The parent's x and y are relative to its own pivot, so the result is in the parent's space.
    // For a parent 400 wide starting at -200, an anchor of 0.25 and an offset of 30 give -70.
    return {parent.x + anchor.x * parent.width + _anchoredPosition.x,
            parent.y + anchor.y * parent.height + _anchoredPosition.y};
}

Matrix4x4 RectTransform::LocalMatrix() const {
    return CurrentLayout().localMatrix;
}

Matrix4x4 RectTransform::ComputeLocalMatrix(bool isRootCanvas) const {
    if (isRootCanvas) {
        // Canvas space has its origin at the screen's bottom-left corner.
        const Vector2 size = GetComponent<Canvas>()->CanvasSize();
        return Matrix4x4::Translate({0.5f * size.x, 0.5f * size.y, 0.0f});
    }
    // The pivot is worked out afresh because a parent's resize moves this rect without touching
    // its stored local position.
    const Vector2 pivot = PivotInParent();
    return Matrix4x4::TRS({pivot.x, pivot.y, Transform::LocalPosition().z}, LocalRotation(),
                          LocalScale());
}

void RectTransform::SetLocalPosition(Vector3 position) {
    InvalidateLayout();
    // Measures how far the requested position is from the present pivot and adds that to the
    // anchored position, so the anchors stay as they are.
    const Vector2 current = PivotInParent();
    _anchoredPosition += Vector2{position.x - current.x, position.y - current.y};
    Transform::SetLocalPosition(position);
}

void RectTransform::SyncLocalPosition() {
    // Callers change their fields before this, and PivotInParent reads only the parent's layout,
    // so no layout of this rect is cached with half-updated values.
    InvalidateLayout();
    const Vector2 pivot = PivotInParent();
    Transform::SetLocalPosition({pivot.x, pivot.y, Transform::LocalPosition().z});
}

void RectTransform::SetLocalRotation(Quaternion rotation) {
    InvalidateLayout();
    Transform::SetLocalRotation(rotation);
}

void RectTransform::SetLocalScale(Vector3 scale) {
    InvalidateLayout();
    Transform::SetLocalScale(scale);
}

void RectTransform::OnTransformParentChanged() {
    // The anchors and offsets are kept and are read against the new parent's rectangle at the next
    // query.
    InvalidateLayout();
}

void RectTransform::InvalidateLayout() {
    // One counter serves every rect, so a single change makes all layouts stale. Alternating
    // changes and queries in a loop therefore costs a recomputation each time.
    ++layoutEpoch;
}

const RectTransform::Layout& RectTransform::CurrentLayout() const {
    if (_layoutEpoch == layoutEpoch) {
        return _layout;
    }
    // Built aside and stored whole at the end. Starting from a fresh Layout also clears
    // hasInverse, so an old inverse cannot outlive its matrix.
    Layout layout;
    const Canvas* own = CanvasOn(*this);
    layout.isRootCanvas = own != nullptr && own->IsRootCanvas();
    // The root flag is passed in because the cached one is still stale here; asking through
    // CurrentLayout would recurse.
    layout.rect = ComputeRect(layout.isRootCanvas);
    // Walk to the root canvas once; the parent's own layout is cached too.
    layout.localMatrix = ComputeLocalMatrix(layout.isRootCanvas);
    layout.canvasMatrix = layout.localMatrix;
    if (!layout.isRootCanvas) {
        if (const auto* parent = AsRect(GetParent())) {
            layout.canvasMatrix = parent->CurrentLayout().canvasMatrix * layout.canvasMatrix;
        } else {
            layout.canvasMatrix = ChainToCanvas(GetParent()) * layout.canvasMatrix;
        }
    }
    for (const Transform* current = this; current != nullptr; current = current->GetParent()) {
        if (Canvas* canvas = CanvasOn(*current)) {
            // No early exit: each canvas found replaces the one before, leaving the highest.
            layout.rootCanvas = canvas;
        }
    }
    _layout = layout;
    _layoutEpoch = layoutEpoch;
    return _layout;
}

Matrix4x4 RectTransform::CanvasMatrix() const {
    return CurrentLayout().canvasMatrix;
}

Canvas* RectTransform::RootCanvas() const {
    return CurrentLayout().rootCanvas;
}

std::array<Vector3, 4> RectTransform::GetLocalCorners() const {
    const Rect r = GetRect();
    return {Vector3{r.XMin(), r.YMin(), 0.0f}, Vector3{r.XMin(), r.YMax(), 0.0f},
            Vector3{r.XMax(), r.YMax(), 0.0f}, Vector3{r.XMax(), r.YMin(), 0.0f}};
}

std::array<Vector3, 4> RectTransform::GetWorldCorners() const {
    const Matrix4x4 matrix = CanvasMatrix();
    std::array<Vector3, 4> corners = GetLocalCorners();
    for (Vector3& corner : corners) {
        corner = matrix.MultiplyPoint(corner);
    }
    return corners;
}

Rect RectTransform::WorldRect() const {
    const auto corners = GetWorldCorners();
    // Seeded from a corner, as starting at 0 would stretch the bounds to the origin. A 100 by 100
    // square turned by 45 degrees gets bounds about 141 wide.
    float xMin = corners[0].x;
    float xMax = corners[0].x;
    float yMin = corners[0].y;
    float yMax = corners[0].y;
    for (const Vector3& c : corners) {
        xMin = std::min(xMin, c.x);
        xMax = std::max(xMax, c.x);
        yMin = std::min(yMin, c.y);
        yMax = std::max(yMax, c.y);
    }
    return Rect::MinMax(xMin, yMin, xMax, yMax);
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = RootCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    const Rect world = WorldRect();
    // Scaling is enough, as canvas space and the screen share the bottom-left origin.
    return {world.x * scale, world.y * scale, world.width * scale, world.height * scale};
}

bool RectTransform::ContainsScreenPoint(Vector2 screenPoint) const {
    const Canvas* canvas = RootCanvas();
    const float scale = canvas != nullptr ? canvas->ScaleFactor() : 1.0f;
    const Layout& layout = CurrentLayout();
    // Worked out on the first hit test after a change: most layouts are never hit-tested.
    if (!layout.hasInverse) {
        // Written through the mutable member; `layout` refers to the same object, so both see it.
        _layout.inverseCanvasMatrix = layout.canvasMatrix.Inverse();
        _layout.hasInverse = true;
    }
    const Matrix4x4& inverse = _layout.inverseCanvasMatrix;
    // A collapsed element (scaled to nothing on an axis) has no inverse: Inverse() answers the
    // zero matrix, which would put every point at the rect's origin, inside it.
    if (inverse.m[3][3] == 0.0f) {
        return false;
    }
    // Taking the point into the rect's own space handles rotation with a plain bounds test. At
    // scale factor 2, pixel 300, 200 becomes canvas point 150, 100 first.
    const Vector3 local =
        inverse.MultiplyPoint({screenPoint.x / scale, screenPoint.y / scale, 0.0f});
    const Rect r = GetRect();
    constexpr float slack = 1e-3f;  // float noise on a shared edge must not decide a hit
    return local.x >= r.XMin() - slack && local.x <= r.XMax() + slack &&
           local.y >= r.YMin() - slack && local.y <= r.YMax() + slack;
}

}  // namespace engine
