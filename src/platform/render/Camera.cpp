/*
 * Picks the main camera and converts between screen points, rays and the view volume. OnEnable and
 * OnDisable maintain a shared list, which main() searches in order. The view tests work in a
 * camera frame where z points forward and the half height at depth z is z times the tangent of
 * half the field of view.
 */
#include "platform/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Engine.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneManager.h"
#include "platform/core/Settings.h"

namespace platform {

REEFSCOPE_COMPONENT(Camera);

float Camera::screenAspect = 16.0f / 9.0f;
int Camera::screenWidth = 1920;
int Camera::screenHeight = 1080;

namespace {
// Cameras in the order they were switched on: asked for every frame, so no scene walk.
std::vector<Camera*>& Enabled() {
  static std::vector<Camera*> cameras;
  return cameras;
}
// Clears the list on an engine reset, so that no pointer from the earlier run stays in it.
[[maybe_unused]] const bool kReset = Engine::AddResetHook([] { Enabled().clear(); });
}  // namespace

void Camera::OnEnable() {
  // Goes to the back, so switching a camera off and on again lets other matching cameras come
  // first.
  Enabled().push_back(this);
}

void Camera::OnDisable() {
  auto& list = Enabled();
  list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Camera* Camera::main() {
  for (Camera* c : Enabled())
    if (c->isActiveAndEnabled() && c->gameObject().CompareTag("MainCamera") &&
        !c->gameObject().destroyPending())
      return c;
  return nullptr;
}

Ray Camera::GazeRay() const {
  return {transform().position(), transform().forward().normalized()};
}

Ray Camera::ScreenPointToRay(Vector2 screen) const {
  const float w = static_cast<float>(screenWidth), h = static_cast<float>(screenHeight);
  // Maps pixels to -1..1: at width 1920, x = 960 gives 0 and x = 1920 gives 1.
  const float ndcX = (screen.x / w) * 2 - 1, ndcY = (screen.y / h) * 2 - 1;
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  const Vector3 local{ndcX * tanHalf * aspect, ndcY * tanHalf, 1};
  return {transform().position(), transform().TransformDirection(local).normalized()};
}

bool Camera::CanSee(Vector3 world) const {
  // Only rotation and position are undone, not scale, so z compares directly with the clip
  // distances.
  const Vector3 local = transform().rotation().Inverse() * (world - transform().position());
  if (local.z < nearClipPlane || local.z > farClipPlane) return false;
  const float tanHalf = std::tan(fieldOfView * 0.5f * Mathf::Deg2Rad);
  return std::fabs(local.y) <= local.z * tanHalf &&
         std::fabs(local.x) <= local.z * tanHalf * aspect;
}

void Camera::Configure(const Settings& s) {
  backgroundColor = s.Colour("backgroundColor", backgroundColor);
  fieldOfView = s.Float("fieldOfView", fieldOfView);
  farClipPlane = s.Float("farClipPlane", farClipPlane);
}

}  // namespace platform
