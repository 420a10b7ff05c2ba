#pragma once
// The hunting bar: two pictures per hunting spot on the object named "HuntingBar". For hunt
// number N (from 1) the picture whose name holds "SnailN" shows while that hunt is still to be
// watched, and the one whose name holds "SnailN" and "_Found" shows after. Names are matched by
// containment, so a bar tells at most nine hunts apart (Snail1 also matches Snail10).
//
// No settings: the bar is found by its name.

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HuntingActivity {

/// @brief Lights a cone snail on the hunting bar for each hunt watched.
class HuntingActivityUi : public platform::Component {
 public:
  /// @brief The name of the bar's object.
  static constexpr const char* HUNTING_BAR = "HuntingBar";
  /// @brief What a picture's name holds once its hunt is watched.
  static constexpr const char* FOUND = "_Found";
  /// @brief The error logged when the bar's pictures do not come in pairs.
  static constexpr const char* ODD_IMAGES =
      "*** ERROR: Odd number of images in hunting bar. There should be 2 images for each hunting "
      "spot. ***";

  /// @brief The bar of the current scene (non-owning; missing once its scene is gone).
  static platform::Ref<platform::SceneObject> huntingBar;

  /// @brief Shows hunt number `index` + 1 as watched: its waiting picture goes, its found one
  /// shows.
  void HighlightSnail(int index);

  /// @brief Finds the bar and shows every hunt as still to be watched.
  void Awake() override;

 private:
  static void FindBar();
};

}  // namespace HuntingActivity
