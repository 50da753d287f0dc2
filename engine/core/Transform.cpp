/*
 * Works out world position, rotation and scale by walking up the parent chain on each call;
 * nothing is cached, so the cost grows with depth. World setters convert the value into the
 * parent's space and pass it to the virtual local setters, where a subclass can see the change.
 * The tree itself belongs to the GameObjects, and the parent, child and sibling calls here go
 * through them.
 */
#include "engine/core/Transform.h"

#include <algorithm>
#include <stdexcept>

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"

namespace engine {

Transform::Transform() = default;

Transform::~Transform() = default;

void Transform::SetLocalPosition(Vector3 position) {
    _localPosition = position;
}

void Transform::SetLocalRotation(Quaternion rotation) {
    // Products of rotations, as in Rotate, drift from unit length by rounding; normalising on each
    // store stops the error building up.
    _localRotation = rotation.Normalized();
}

void Transform::SetLocalScale(Vector3 scale) {
    _localScale = scale;
}

Matrix4x4 Transform::LocalMatrix() const {
    return Matrix4x4::TRS(_localPosition, _localRotation, _localScale);
}

Matrix4x4 Transform::LocalToWorldMatrix() const {
    const Transform* parent = GetParent();
    // The local matrix sits on the right so it applies first. It is virtual, so a subclass's own
    // placement also carries down to its children.
    return parent ? parent->LocalToWorldMatrix() * LocalMatrix() : LocalMatrix();
}

Vector3 Transform::Position() const {
    return LocalToWorldMatrix().GetPosition();
}

void Transform::SetPosition(Vector3 position) {
    const Transform* parent = GetParent();
    // With an unrotated parent at x = 10 and scale 2, world x = 14 is stored as local x = 2.
    SetLocalPosition(parent ? parent->WorldToLocalMatrix().MultiplyPoint(position) : position);
}

Quaternion Transform::Rotation() const {
    const Transform* parent = GetParent();
    return parent ? parent->Rotation() * _localRotation : _localRotation;
}

void Transform::SetRotation(Quaternion rotation) {
    const Transform* parent = GetParent();
    // World rotation is parent * local, so the parent's inverse must multiply from the left.
    SetLocalRotation(parent ? Quaternion::Inverse(parent->Rotation()) * rotation : rotation);
}

Vector3 Transform::LossyScale() const {
    const Transform* parent = GetParent();
    return parent ? Vector3::Scale(parent->LossyScale(), _localScale) : _localScale;
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) {
    Vector3 direction = worldPosition - Position();
    // A target at this very position gives no direction, so the rotation is left as it was.
    if (direction.SqrMagnitude() > 0.0f) {
        SetRotation(Quaternion::LookRotation(direction, worldUp));
    }
}

void Transform::Rotate(Vector3 eulerDegrees) {
    SetLocalRotation(_localRotation * Quaternion::Euler(eulerDegrees));
}

void Transform::Translate(Vector3 delta) {
    // The delta runs along the object's own axes but is not scaled: one unit is one world unit,
    // even under a scaled parent.
    SetPosition(Position() + Rotation() * delta);
}

Vector3 Transform::TransformPoint(Vector3 localPoint) const {
    return LocalToWorldMatrix().MultiplyPoint(localPoint);
}

Vector3 Transform::InverseTransformPoint(Vector3 worldPoint) const {
    return WorldToLocalMatrix().MultiplyPoint(worldPoint);
}

Vector3 Transform::TransformDirection(Vector3 localDirection) const {
    return Rotation() * localDirection;
}

Transform* Transform::GetParent() const {
    GameObject* parent = GetGameObject().GetParent();
    return parent ? &parent->GetTransform() : nullptr;
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    GameObject& self = GetGameObject();
    if (parent == GetParent()) {
        return;
    }
    // Checked before anything moves, so a throw leaves the tree as it was. A cycle would make the
    // walks up the parent chain endless.
    if (parent && (parent == this || parent->IsChildOf(*this))) {
        throw std::invalid_argument("Cannot put \"" + self.GetName() +
                                    "\" under itself or one of its own children");
    }
    // These must be read before the move, since they depend on the old parent chain.
    Vector3 worldPosition = Position();
    Quaternion worldRotation = Rotation();
    Vector3 worldScale = LossyScale();
    bool wasActive = self.ActiveInHierarchy();

    if (parent) {
        self.MoveTo(&parent->GetGameObject(), nullptr, SIZE_MAX);
    } else {
        self.MoveTo(nullptr, &self.GetScene(), SIZE_MAX);
    }

    if (worldPositionStays) {
        SetRotation(worldRotation);
        Vector3 parentScale = parent ? parent->LossyScale() : Vector3::One();
        // World scale 6 under a parent scale of 2 becomes local 3. On an axis where the parent's
        // scale is 0, the world value is stored undivided.
        auto divide = [](float value, float by) { return by != 0.0f ? value / by : value; };
        SetLocalScale({divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                       divide(worldScale.z, parentScale.z)});
        SetPosition(worldPosition);
    }
    OnTransformParentChanged();
    // Activation is refreshed only when the new place changed the effective state, and after the
    // subclass hook has run.
    if (wasActive != self.ActiveInHierarchy()) {
        self.RefreshActivation();
    }
}

std::size_t Transform::ChildCount() const {
    return GetGameObject().ChildCount();
}

Transform& Transform::GetChild(std::size_t index) const {
    return GetGameObject().GetChild(index).GetTransform();
}

Transform* Transform::Find(std::string_view path) const {
    GameObject* found = GetGameObject().Find(path);
    return found ? &found->GetTransform() : nullptr;
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    // The walk starts at this transform, so it counts as a child of itself.
    for (const Transform* t = this; t; t = t->GetParent()) {
        if (t == &ancestor) {
            return true;
        }
    }
    return false;
}

Transform& Transform::Root() const {
    const Transform* t = this;
    while (const Transform* parent = t->GetParent()) {
        t = parent;
    }
    return const_cast<Transform&>(*t);
}

std::size_t Transform::GetSiblingIndex() const {
    GameObject& self = GetGameObject();
    const auto& siblings = self.SiblingList();
    for (std::size_t i = 0; i < siblings.size(); ++i) {
        if (siblings[i].get() == &self) {
            return i;
        }
    }
    return 0;
}

void Transform::SetSiblingIndex(std::size_t index) {
    GameObject& self = GetGameObject();
    // MoveTo gets either a parent or, for a root, a scene, the same pairing as in SetParent.
    self.MoveTo(self._parent, self._parent ? nullptr : self._scene, index);
}

void Transform::SetAsLastSibling() {
    SetSiblingIndex(SIZE_MAX);
}

}  // namespace engine
