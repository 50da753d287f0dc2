#pragma once

#include <array>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"

namespace engine {

class Canvas;

// A Transform that places itself inside its parent's rectangle. Anchors are fractions of the
// parent rectangle (0..1, x right, y up); the pivot is a fraction of this rectangle; the
// anchored position is the pivot's offset from the anchor point (the anchors blended by the
// pivot); the size is the anchors' span of the parent plus sizeDelta. Local scale and rotation
// turn about the pivot. Distances are canvas units (reference pixels of the canvas above, y up,
// origin at the canvas's bottom-left). LocalPosition() is kept in step when this rect's own
// values change; the placement that counts is LocalMatrix(). Main thread only.
class RectTransform : public Transform {
  public:
    enum class Axis { Horizontal, Vertical };

    RectTransform();
    // The object's transform when it is a RectTransform, else nullptr; a bit test, not a cast.
    [[nodiscard]] static RectTransform* Of(const GameObject& object);

    [[nodiscard]] Vector2 AnchorMin() const { return _anchorMin; }
    void SetAnchorMin(Vector2 value);
    [[nodiscard]] Vector2 AnchorMax() const { return _anchorMax; }
    void SetAnchorMax(Vector2 value);
    // Both anchors at once (a point when min == max).
    void SetAnchors(Vector2 min, Vector2 max);
    [[nodiscard]] Vector2 Pivot() const { return _pivot; }
    void SetPivot(Vector2 value);
    [[nodiscard]] Vector2 AnchoredPosition() const { return _anchoredPosition; }
    void SetAnchoredPosition(Vector2 value);
    [[nodiscard]] Vector2 SizeDelta() const { return _sizeDelta; }
    void SetSizeDelta(Vector2 value);
    // Sets the size along one axis, keeping the anchors.
    void SetSizeWithCurrentAnchors(Axis axis, float size);
    // Edges as offsets from the anchors: lower-left and upper-right.
    [[nodiscard]] Vector2 OffsetMin() const;
    void SetOffsetMin(Vector2 value);
    [[nodiscard]] Vector2 OffsetMax() const;
    void SetOffsetMax(Vector2 value);

    // This rectangle in its own space: x, y is the lower-left corner relative to the pivot.
    [[nodiscard]] Rect GetRect() const;
    // Corners in canvas space: bottom-left, top-left, top-right, bottom-right.
    [[nodiscard]] std::array<Vector3, 4> GetWorldCorners() const;
    [[nodiscard]] std::array<Vector3, 4> GetLocalCorners() const;
    // Axis-aligned bounds of the world corners (canvas units).
    [[nodiscard]] Rect WorldRect() const;
    // Axis-aligned bounds on screen in pixels, origin bottom-left, y up.
    [[nodiscard]] Rect ScreenRect() const;
    // Whether a screen point (pixels, y up) falls inside this rectangle as it is turned and
    // scaled on screen; edges count.
    [[nodiscard]] bool ContainsScreenPoint(Vector2 screenPoint) const;

    // From this rect's space to its canvas's space (up to and including the root canvas).
    [[nodiscard]] Matrix4x4 CanvasMatrix() const;
    // The top-most canvas above (or on) this object; nullptr when there is none.
    [[nodiscard]] Canvas* RootCanvas() const;

    void SetLocalPosition(Vector3 position) override;
    void SetLocalRotation(Quaternion rotation) override;
    void SetLocalScale(Vector3 scale) override;
    [[nodiscard]] Matrix4x4 LocalMatrix() const override;

    // Marks every cached layout stale. Anything that moves, resizes or re-parents a rect, adds
    // or removes a canvas, or changes the screen size calls it; layout is then worked out again
    // on the next query.
    static void InvalidateLayout();

  protected:
    void OnTransformParentChanged() override;

  private:
    struct Layout {
        Rect rect;
        Matrix4x4 localMatrix;
        Matrix4x4 canvasMatrix;
        Matrix4x4 inverseCanvasMatrix;  // valid when hasInverse
        bool hasInverse = false;
        Canvas* rootCanvas = nullptr;  // valid while the epoch holds
        bool isRootCanvas = false;
    };
    // This rect's layout for the current epoch, worked out at most once per epoch.
    [[nodiscard]] const Layout& CurrentLayout() const;
    [[nodiscard]] Rect ComputeRect(bool isRootCanvas) const;
    [[nodiscard]] Matrix4x4 ComputeLocalMatrix(bool isRootCanvas) const;

    [[nodiscard]] Rect ParentRect() const;  // zero when the parent is no rect
    [[nodiscard]] Vector2 PivotInParent() const;
    void SyncLocalPosition();

    Vector2 _anchorMin{0.5f, 0.5f};
    Vector2 _anchorMax{0.5f, 0.5f};
    Vector2 _pivot{0.5f, 0.5f};
    Vector2 _anchoredPosition;
    Vector2 _sizeDelta{100.0f, 100.0f};
    mutable Layout _layout;
    mutable unsigned long long _layoutEpoch = 0;
};

}  // namespace engine
