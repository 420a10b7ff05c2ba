#pragma once
// The engine's vectors, rotations and placements as glm values. The game's axes are kept as
// they are (left-handed, y up, z forward): the projection maps them onto the screen.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "platform/base/Math.h"
#include "platform/core/Transform.h"

namespace render {

[[nodiscard]] inline glm::vec3 ToGlm(platform::Vector3 v) noexcept {
  return {v.x, v.y, v.z};
}
[[nodiscard]] inline glm::quat ToGlm(platform::Quaternion q) noexcept {
  return glm::quat(q.w, q.x, q.y, q.z);
}
[[nodiscard]] inline glm::vec4 ToGlm(platform::Color c) noexcept {
  return {c.r, c.g, c.b, c.a};
}
/// @brief The object's placement in the world: position, rotation and scale.
[[nodiscard]] inline glm::mat4 WorldMatrix(const platform::Transform& t) {
  glm::mat4 m = glm::mat4_cast(ToGlm(t.rotation()));
  const glm::vec3 s = ToGlm(t.lossyScale());
  m[0] *= s.x;
  m[1] *= s.y;
  m[2] *= s.z;
  m[3] = glm::vec4(ToGlm(t.position()), 1.0f);
  return m;
}

}  // namespace render
