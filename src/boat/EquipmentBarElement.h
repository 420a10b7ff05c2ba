#pragma once
// One picture on the equipment bar, for one required item: its object bears the item's object
// name, and its fill image (a direct child named "Fill", or the image the scene gives) lights
// when the item has been checked.
//
// Settings: "fill" (path of an object with an Image; a direct child named "Fill" wins).

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class Image;
}  // namespace platform

/// @brief An element of the equipment bar.
class EquipmentBarElement : public platform::Component {
 public:
  /// @brief The name of the child object whose image shows the element filled.
  static constexpr const char* FILL_CHILD = "Fill";

  platform::Ref<platform::Image> fill;  ///< shown when the item has been checked

  /// @brief The element's object name: the item it stands for.
  [[nodiscard]] const std::string& Name() const noexcept;
  /// @brief True when there is a fill image and it is shown.
  [[nodiscard]] bool IsFilled() const;
  /// @brief Shows the fill image (nothing without one).
  void Fill();
  /// @brief Hides the fill image (nothing without one).
  void Unfill();

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the fill image from the child "Fill"; reports an element without any.
  void Awake() override;
};
