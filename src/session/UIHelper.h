#pragma once
// Fading whole menus in and out through their canvas group.

#include "platform/core/Routine.h"

namespace platform {
class CanvasGroup;
}

namespace Tidemark {

/// @brief UI routines shared by the scenes.
class UIHelper {
 public:
  /// @brief A routine that fades `canvasGroup` from `startAlpha` to `endAlpha` over `duration`
  /// game-clock seconds, after `delay` real seconds (which come out of the fade's window).
  /// Start it on a component; it ends at once if the group is gone.
  [[nodiscard]] static platform::Routine FadeCanvasGroup(platform::CanvasGroup* canvasGroup,
                                                         float startAlpha, float endAlpha,
                                                         float duration, float delay);
};

}  // namespace Tidemark
