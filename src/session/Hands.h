#pragma once
// The player's hands, shown with an animation while the player looks at a piece of equipment
// more closely. One per scene; a second one removes itself.
//
// Settings: "animators" (paths of the objects whose Animator gets the "Show" trigger).

#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Animator;
}

/// @brief The scene's hands model.
class Hands : public platform::Component {
 public:
  /// @brief The scene's hands; missing until one is created.
  static platform::Ref<Hands> instance;
  /// @brief The animator trigger that plays the hands' entrance.
  static const int ShowId;

  std::vector<platform::Ref<platform::Animator>> animators;  ///< told to show, in order

  /// @brief Shows the registered hands and plays their entrance.
  static void Show();
  /// @brief Hides the registered hands.
  static void Hide();

  /// @brief Reads the animator paths.
  void Configure(const platform::Settings& s) override;
  /// @brief Registers these hands and hides them, or removes a duplicate's object at once.
  void Awake() override;
};
