#pragma once
// The player's pointer. Each frame, before Update, it casts the gaze ray (straight ahead of the
// main camera) or, on a desktop in mouse mode, the ray under the mouse, against the colliders
// and the pointer-reachable UI elements, and takes the nearest hit. The receiver is the hit
// object or its nearest parent with an enabled EventTrigger, PointerHandler or Button. When the
// receiver changes, the old one hears PointerExit before the new one hears PointerEnter. On a
// frame where a select button went down (mouse button 0 or a trigger button), the receiver
// hears PointerDown then PointerClick; when it goes up, the receiver that heard the down hears
// PointerUp.
//
// A UI element is reachable when it carries a RectTransform and a receiver, sits on an enabled
// canvas whose raycaster is enabled, and no canvas group above it lets rays through. Hidden
// objects are never hit.

#include <cstdint>
#include <vector>

#include "platform/base/Math.h"
#include "platform/core/Engine.h"
#include "platform/core/Object.h"
#include "platform/physics/Physics.h"
#include "platform/ui/PointerHandler.h"

namespace platform {

class Canvas;
class RectTransform;
class SceneObject;

/// @brief Where the pointer's ray comes from.
enum class PointerMode { Gaze, Mouse };

/// @brief Casts the pointer ray and sends pointer events. Installed in every engine.
class PointerSystem : public EngineSystem {
 public:
  /// @brief The select buttons, besides mouse button 0.
  static constexpr const char* kSelectButtons[] = {
      "XRI_Left_Trigger", "XRI_Right_Trigger", "XRI_Left_TriggerButton", "XRI_Right_TriggerButton"};

  /// @brief The one pointer system.
  [[nodiscard]] static PointerSystem& Instance();

  /// @brief Gaze (default) or mouse.
  static void SetMode(PointerMode mode) noexcept;
  /// @brief Where the ray comes from now.
  [[nodiscard]] static PointerMode mode() noexcept;
  /// @brief Switches the pointer off (the current receiver hears PointerExit) or on.
  static void SetEnabled(bool enabled);
  /// @brief Whether the pointer casts and sends events.
  [[nodiscard]] static bool enabled() noexcept;
  /// @brief How far the pointer reaches; default 1000.
  static void SetMaxDistance(float distance) noexcept;
  /// @brief The collider layers the pointer hits; default every layer but ignore-raycast.
  static void SetLayerMask(int mask) noexcept;

  /// @brief The object receiving pointer events now, or null. Do not store across frames.
  [[nodiscard]] static SceneObject* CurrentTarget();
  /// @brief The object the ray hit (the receiver or one of its children), or null.
  [[nodiscard]] static SceneObject* CurrentHitObject();
  /// @brief Whether the ray hit something this frame.
  [[nodiscard]] static bool hasHit() noexcept;
  /// @brief Where the ray hit this frame (world space; for screen canvases the element's
  /// position in screen pixels).
  [[nodiscard]] static Vector3 LastHitPoint() noexcept;
  /// @brief How far along the ray the hit was.
  [[nodiscard]] static float LastHitDistance() noexcept;
  /// @brief The ray cast this frame.
  [[nodiscard]] static Ray LastRay() noexcept;

  /// @brief True when a select button went down this frame.
  [[nodiscard]] static bool SelectDown() noexcept;
  /// @brief True when a select button went up this frame.
  [[nodiscard]] static bool SelectUp() noexcept;
  /// @brief Whether `obj` has a receiver that would hear pointer events now.
  [[nodiscard]] static bool IsReceiver(const SceneObject& obj);
  /// @brief Sends one pointer event to the receivers on `obj`.
  static void Send(SceneObject& obj, PointerEventType type);

  void OnEngineStart() override { Reset(); }
  void PreUpdate() override;
  /// @brief Gaze mode, enabled, no receiver (as every new engine starts).
  static void Reset();

 private:
  // A UI element the pointer can reach but for its canvas groups, and its canvas.
  struct Element {
    RectTransform* rect;
    Canvas* canvas;
  };
  void Retarget(SceneObject* receiver);

  // The elements as the scenes stood at `elementsShape_`: found again when they change shape.
  std::vector<Element> elements_;
  uint64_t elementsShape_ = 0;
  bool elementsKnown_ = false;

  PointerMode mode_ = PointerMode::Gaze;
  bool enabled_ = true;
  float maxDistance_ = 1000;
  int layerMask_ = Physics::kDefaultRaycastLayers;
  Ref<SceneObject> target_;
  Ref<SceneObject> hitObject_;
  Ref<SceneObject> pressed_;
  bool hasHit_ = false;
  Vector3 hitPoint_;
  float hitDistance_ = 0;
  Ray ray_;
};

}  // namespace platform
