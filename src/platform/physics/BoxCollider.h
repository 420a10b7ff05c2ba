#pragma once
// A box-shaped collider, turned and scaled with its object.
//
// Settings: "center" ([0, 0, 0], local), "size" ([1, 1, 1], local), plus those of every
// collider.

#include "platform/physics/Collider.h"

namespace platform {

/// @brief A box collider.
class BoxCollider : public Collider {
 public:
  Vector3 center;
  Vector3 size = Vector3::one();

  [[nodiscard]] Bounds bounds() const override;
  [[nodiscard]] bool Raycast(const Ray& ray, float maxDistance, RaycastHit* hit) const override;
  [[nodiscard]] WorldShape worldShape() const override;
  void Configure(const Settings& s) override;
};

}  // namespace platform
