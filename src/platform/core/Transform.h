#pragma once
// Position, rotation and scale of a scene object, relative to its parent.

#include <string_view>

#include "platform/base/Math.h"

namespace platform {

class SceneObject;

/// @brief The placement of a scene object. Part of its object; never stored on its own.
class Transform {
 public:
  explicit Transform(SceneObject& owner) : owner_(&owner) {}

  [[nodiscard]] SceneObject& gameObject() const noexcept { return *owner_; }
  /// @brief The parent's transform, or null at the root.
  [[nodiscard]] Transform* parent() const noexcept;

  Vector3 localPosition;
  Quaternion localRotation;
  Vector3 localScale = Vector3::one();

  [[nodiscard]] Vector3 position() const;
  void SetPosition(Vector3 world);
  [[nodiscard]] Quaternion rotation() const;
  void SetRotation(Quaternion world);
  /// @brief World Euler angles in degrees, each in [0, 360).
  [[nodiscard]] Vector3 eulerAngles() const { return rotation().eulerAngles(); }
  void SetEulerAngles(Vector3 deg) { SetRotation(Quaternion::Euler(deg)); }
  [[nodiscard]] Vector3 localEulerAngles() const { return localRotation.eulerAngles(); }
  void SetLocalEulerAngles(Vector3 deg) { localRotation = Quaternion::Euler(deg); }
  /// @brief The product of the scales up the hierarchy.
  [[nodiscard]] Vector3 lossyScale() const;

  [[nodiscard]] Vector3 forward() const { return rotation() * Vector3::forward(); }
  [[nodiscard]] Vector3 up() const { return rotation() * Vector3::up(); }
  [[nodiscard]] Vector3 right() const { return rotation() * Vector3::right(); }

  /// @brief Turns about the object's own axes by Euler angles in degrees.
  void Rotate(Vector3 eulerDeg);
  /// @brief Turns so that forward points at `target`.
  void LookAt(Vector3 target, Vector3 worldUp = Vector3::up());
  void Translate(Vector3 worldOffset) { SetPosition(position() + worldOffset); }

  [[nodiscard]] Vector3 TransformPoint(Vector3 local) const;
  [[nodiscard]] Vector3 InverseTransformPoint(Vector3 world) const;
  [[nodiscard]] Vector3 TransformDirection(Vector3 local) const { return rotation() * local; }

  /// @brief A descendant by a path of names separated by "/", or null.
  [[nodiscard]] Transform* Find(std::string_view path) const;
  [[nodiscard]] size_t childCount() const;
  [[nodiscard]] Transform* GetChild(size_t index) const;
  void SetParent(Transform* newParent, bool worldPositionStays = true);

 private:
  SceneObject* owner_;
};

}  // namespace platform
