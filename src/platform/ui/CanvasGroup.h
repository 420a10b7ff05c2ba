#pragma once
// A group setting over a UI element and everything below it: its opacity, whether its
// buttons can be used, and whether the pointer stops on it or passes through. Groups nest:
// a group that is not interactable (or lets rays through) makes all its children so, unless a
// child group ignores its parents.
//
// Settings: "alpha" (1), "interactable" (true), "blocksRaycasts" (true),
// "ignoreParentGroups" (false).

#include "platform/core/Component.h"

namespace platform {

/// @brief Opacity and pointer rules for a branch of UI.
class CanvasGroup : public Component {
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  /// @brief False when an enabled group on `element` or above it is not interactable.
  [[nodiscard]] static bool AllowsInteraction(const SceneObject& element);
  /// @brief False when an enabled group on `element` or above it lets rays through.
  [[nodiscard]] static bool BlocksRaycasts(const SceneObject& element);
  /// @brief The product of the alphas of the enabled groups on `element` and above it.
  [[nodiscard]] static float EffectiveAlpha(const SceneObject& element);

  void Configure(const Settings& s) override;
};

}  // namespace platform
