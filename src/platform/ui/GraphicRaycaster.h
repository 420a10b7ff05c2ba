#pragma once
// Lets the pointer reach the elements of the canvas it sits on. Disabling it makes every
// button of that canvas unclickable while leaving them drawn. No settings.

#include "platform/core/Component.h"

namespace platform {

class Canvas;

/// @brief The pointer's way into one canvas.
class GraphicRaycaster : public Component {
 public:
  /// @brief Whether the pointer may reach elements drawn on `canvas`: the nearest canvas at or
  /// above it carrying a raycaster decides, by that raycaster being enabled.
  [[nodiscard]] static bool Reaches(const Canvas& canvas);

  void Configure(const Settings& s) override;
};

}  // namespace platform
