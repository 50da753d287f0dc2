#pragma once

#include <cstddef>
#include <string_view>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace engine {

// Position, rotation and scale of a GameObject relative to its parent, and its place in the
// tree. World values are computed from the parent chain on demand. Subclassable (engine/ui's
// RectTransform): a subclass may place itself differently through LocalMatrix() and hear of
// parent changes through OnTransformParentChanged(). Distances in world units, angles in degrees.
// Main thread only.
class Transform : public Component {
  public:
    Transform();
    ~Transform() override;

    [[nodiscard]] Vector3 LocalPosition() const { return _localPosition; }
    virtual void SetLocalPosition(Vector3 position);
    [[nodiscard]] Quaternion LocalRotation() const { return _localRotation; }
    virtual void SetLocalRotation(Quaternion rotation);
    [[nodiscard]] Vector3 LocalEulerAngles() const { return _localRotation.EulerAngles(); }
    void SetLocalEulerAngles(Vector3 degrees) { SetLocalRotation(Quaternion::Euler(degrees)); }
    [[nodiscard]] Vector3 LocalScale() const { return _localScale; }
    virtual void SetLocalScale(Vector3 scale);

    [[nodiscard]] Vector3 Position() const;
    void SetPosition(Vector3 position);
    [[nodiscard]] Quaternion Rotation() const;
    void SetRotation(Quaternion rotation);
    [[nodiscard]] Vector3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vector3 degrees) { SetRotation(Quaternion::Euler(degrees)); }
    // Product of the scales up the chain (ignores rotation skew).
    [[nodiscard]] Vector3 LossyScale() const;

    // World directions of the local axes.
    [[nodiscard]] Vector3 Forward() const { return Rotation() * Vector3::Forward(); }
    void SetForward(Vector3 forward) { SetRotation(Quaternion::LookRotation(forward)); }
    [[nodiscard]] Vector3 Right() const { return Rotation() * Vector3::Right(); }
    [[nodiscard]] Vector3 Up() const { return Rotation() * Vector3::Up(); }

    // Turns so that forward points at `worldPosition`, with `worldUp` as up.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::Up());
    void Rotate(Vector3 eulerDegrees);
    void Translate(Vector3 delta);

    // Parent-from-local matrix; RectTransform overrides it to place itself by its anchors.
    [[nodiscard]] virtual Matrix4x4 LocalMatrix() const;
    [[nodiscard]] Matrix4x4 LocalToWorldMatrix() const;
    [[nodiscard]] Matrix4x4 WorldToLocalMatrix() const { return LocalToWorldMatrix().Inverse(); }
    [[nodiscard]] Vector3 TransformPoint(Vector3 localPoint) const;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 worldPoint) const;
    [[nodiscard]] Vector3 TransformDirection(Vector3 localDirection) const;

    [[nodiscard]] Transform* GetParent() const;
    // Moves this object under `parent` (nullptr: a root of its current scene). With
    // worldPositionStays the world position, rotation and scale are kept; otherwise the local
    // values are. Throws std::invalid_argument when `parent` is this object or below it.
    void SetParent(Transform* parent, bool worldPositionStays = true);
    [[nodiscard]] std::size_t ChildCount() const;
    [[nodiscard]] Transform& GetChild(std::size_t index) const;
    // Descendant by a path of names, "a/b/c"; nullptr when none.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] bool IsChildOf(const Transform& ancestor) const;
    [[nodiscard]] Transform& Root() const;

    [[nodiscard]] std::size_t GetSiblingIndex() const;
    void SetSiblingIndex(std::size_t index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling();

  protected:
    // Runs after this transform got a new parent (or became a root).
    virtual void OnTransformParentChanged() {}

  private:
    friend class GameObject;

    Vector3 _localPosition;
    Quaternion _localRotation;
    Vector3 _localScale = Vector3::One();
};

}  // namespace engine
