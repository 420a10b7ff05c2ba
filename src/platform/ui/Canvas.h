#pragma once
// A canvas: the root of a group of UI elements. A world canvas floats in the reef like any
// object; a screen canvas lies flat over the view, its elements placed in screen pixels.
//
// Settings: "renderMode": "world" (default) or "screen".

#include "platform/core/Component.h"

namespace platform {

/// @brief Where a canvas draws its elements.
enum class RenderMode { WorldSpace, ScreenSpace };

/// @brief The root of UI elements. Disabling it hides (and unhooks) everything on it.
class Canvas : public Component {
 public:
  RenderMode renderMode = RenderMode::WorldSpace;

  /// @brief The canvas an element is drawn on: the nearest canvas on it or its parents, or null.
  [[nodiscard]] static Canvas* Of(const SceneObject& element);

  void Configure(const Settings& s) override;
};

}  // namespace platform
