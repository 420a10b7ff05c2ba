/*
 * Works out world placement from local values by walking up the parents on each call. No world
 * value is stored, so a moved parent shows in its children at once, and the setters convert back
 * to local values.
 */
#include "platform/core/Transform.h"

#include "platform/core/SceneObject.h"

namespace platform {

Transform* Transform::parent() const noexcept {
  return owner_->parent() ? &owner_->parent()->transform() : nullptr;
}

Vector3 Transform::position() const {
  const Transform* p = parent();
  return p ? p->TransformPoint(localPosition) : localPosition;
}

void Transform::SetPosition(Vector3 world) {
  const Transform* p = parent();
  localPosition = p ? p->InverseTransformPoint(world) : world;
}

Quaternion Transform::rotation() const {
  const Transform* p = parent();
  return p ? p->rotation() * localRotation : localRotation;
}

void Transform::SetRotation(Quaternion world) {
  const Transform* p = parent();
  localRotation = p ? p->rotation().Inverse() * world : world;
}

// Multiplied axis by axis, without regard to rotations between the levels.
Vector3 Transform::lossyScale() const {
  const Transform* p = parent();
  return p ? Vector3::Scale(p->lossyScale(), localScale) : localScale;
}

void Transform::Rotate(Vector3 eulerDeg) {
  // Multiplying on the right turns about the object's own axes; normalizing keeps rounding errors
  // from building up over many turns.
  localRotation = (localRotation * Quaternion::Euler(eulerDeg)).Normalized();
}

void Transform::LookAt(Vector3 target, Vector3 worldUp) {
  const Vector3 dir = target - position();
  // A target closer than about 0.00001 gives no usable direction, so the rotation stays.
  if (dir.sqrMagnitude() > 1e-10f) SetRotation(Quaternion::LookRotation(dir, worldUp));
}

Vector3 Transform::TransformPoint(Vector3 local) const {
  // Scale, then rotation, then offset: unrotated, with scale 2 and position x 1, local x 3 becomes
  // 7.
  const Vector3 p = localRotation * Vector3::Scale(localScale, local) + localPosition;
  const Transform* up = parent();
  return up ? up->TransformPoint(p) : p;
}

Vector3 Transform::InverseTransformPoint(Vector3 world) const {
  const Transform* up = parent();
  // Undoes TransformPoint in reverse, outermost parent first.
  const Vector3 inParent = up ? up->InverseTransformPoint(world) : world;
  const Vector3 v = localRotation.Inverse() * (inParent - localPosition);
  // A zero scale can't be undone; dividing by 1 keeps the result finite.
  auto safe = [](float s) { return s == 0 ? 1.0f : s; };
  return {v.x / safe(localScale.x), v.y / safe(localScale.y), v.z / safe(localScale.z)};
}

Transform* Transform::Find(std::string_view path) const {
  SceneObject* o = owner_->FindChild(path);
  return o ? &o->transform() : nullptr;
}

size_t Transform::childCount() const {
  return owner_->children().size();
}

Transform* Transform::GetChild(size_t index) const {
  const auto& c = owner_->children();
  return index < c.size() ? &c[index]->transform() : nullptr;
}

void Transform::SetParent(Transform* newParent, bool worldPositionStays) {
  owner_->SetParent(newParent ? &newParent->gameObject() : nullptr, worldPositionStays);
}

}  // namespace platform
