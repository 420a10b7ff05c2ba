/*
 * Finds the active main camera and turns a camera's pose and field of view into rays and
 * visibility tests. The screen size is static and shared by all cameras, while the horizontal
 * extent comes from each camera's own aspect.
 */
#include "platform/Camera.h"

#include <cmath>

#include "platform/ComponentRegistry.h"
#include "platform/Scene.h"
#include "platform/SceneManager.h"
#include "platform/Settings.h"

namespace platform {

float Camera::screenAspect = 16.0f / 9.0f;
int Camera::screenWidth = 1920;
int Camera::screenHeight = 1080;

Camera* Camera::main() {
  for (SceneObject* o : SceneObject::FindGameObjectsWithTag("MainCamera"))
    for (Camera* c : o->GetComponents<Camera>())
      if (c->isActiveAndEnabled()) return c;
  return nullptr;
}

Ray Camera::GazeRay() const {
  return {transform().position(), transform().forward().normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // Maps pixels to -1..1: with a width of 1920, x = 960 gives 0 and x = 1920 gives 1.
  const float ndcX = (screen.x / w) * 2 - 1, ndcY = (screen.y / h) * 2 - 1;
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
  return {transform().position(), transform().TransformDirection(local).normalized()};
}

bool Camera::CanSee(Vector3 world) const {
  const Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  if (local.z < nearClipPlane || local.z > farClipPlane) return false;
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  // The visible half-height grows with depth: at a field of view of 90 degrees, a point 2 ahead
  // may be up to 2 above or below the axis.
  return std::fabs(local.y) <= local.z * tanHalf &&
         std::fabs(local.x) <= local.z * tanHalf * aspect;
}

void Camera::Configure(const Settings& s) {
  backgroundColor = s.Colour("backgroundColor", backgroundColor);
  fieldOfView = s.Float("fieldOfView", fieldOfView);
  farClipPlane = s.Float("farClipPlane", farClipPlane);
}

}  // namespace platform
