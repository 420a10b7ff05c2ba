#pragma once
// A ball-shaped collider around a point of its object, grown by the object's largest scale.
//
// Settings: "center" ([0, 0, 0], local), "radius" (0.5), plus those of every collider.

#include "platform/physics/Collider.h"

namespace platform {

/// @brief A sphere collider.
class SphereCollider : public Collider {
 public:
  Vector3 center;
  float radius = 0.5f;

  /// @brief The centre in world space.
  [[nodiscard]] Vector3 worldCenter() const;
  /// @brief The radius in world units (scaled by the largest of the lossy scale's axes).
  [[nodiscard]] float worldRadius() const;

  [[nodiscard]] Bounds bounds() const override;
  [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const override;
  [[nodiscard]] WorldShape worldShape() const override;
  void Configure(const Settings& s) override;
};

}  // namespace platform
