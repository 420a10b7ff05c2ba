#pragma once
// A group setting over a UI element and everything below it: its opacity, whether its
// buttons can be used, and whether the pointer stops on it or passes through. Groups nest:
// a group that is not interactable (or lets rays through) makes all its children so, unless a
// child group ignores its parents.
//
// Settings: "alpha" (1), "interactable" (true), "blocksRaycasts" (true),
// "ignoreParentGroups" (false).

#include <vector>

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

  /// @brief The enabled groups on an element and above it, found once: reads the element's
  /// alpha again and again while the scenes keep their shape (groups being switched on or off
  /// changes it), without looking up the hierarchy each time.
  class Above {
   public:
    explicit Above(const SceneObject& element);
    /// @brief The same as `CanvasGroup::EffectiveAlpha(element)` while the shape holds.
    [[nodiscard]] float EffectiveAlpha() const noexcept;

   private:
    struct Entry {
      const CanvasGroup* group;
      bool lastOnItsObject;
    };
    std::vector<Entry> groups_;
  };

  void Configure(const Settings& s) override;
};

}  // namespace platform
