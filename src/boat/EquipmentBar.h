#pragma once
// The strip that shows which required items of equipment have been checked: one
// EquipmentBarElement per required item, each on an object named exactly as the item's object.
// One per scene; a later one removes its own object at once, and one left from an unloaded
// scene does not count. The observation cutscene hides it while it runs.
//
// No settings: the elements are the bar's active descendants, in hierarchy order.

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class EquipmentBarElement;

/// @brief The equipment bar of the scene.
class EquipmentBar : public platform::Component {
 public:
  /// @brief The bar of the current scene (non-owning; missing once its scene is gone).
  static platform::Ref<EquipmentBar> instance;

  /// @brief The bar of a still-loaded scene, or null (non-owning).
  [[nodiscard]] static EquipmentBar* Instance();
  /// @brief Fills the first element whose object is named `equipmentName`; false when there is
  /// no bar or no such element.
  static bool Fill(const std::string& equipmentName);
  /// @brief Shows the bar (nothing without one).
  static void Show();
  /// @brief Hides the bar (nothing without one).
  static void Hide();

  /// @brief The elements, in hierarchy order. Do not store the reference.
  [[nodiscard]] const std::vector<platform::Ref<EquipmentBarElement>>& Elements() const noexcept {
    return elements;
  }

  /// @brief Becomes the scene's bar and collects its elements, or removes a duplicate's object.
  void Awake() override;

 private:
  std::vector<platform::Ref<EquipmentBarElement>> elements;
};
