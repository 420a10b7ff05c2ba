#pragma once
// What an item of equipment measured, read from the water of the class region's boat site: the
// temperature, the pH, the salinity, the water's clarity or its dissolved oxygen. The item's use
// animation calls DisplayInfoPanelWithMeasurement at the moment the reading is taken. Without
// boat site data the item shows its own name and description instead.
//
// Sits on the same object as a TaggableEquipmentItem.
//
// Settings: "measurementType" ("Temperature", "Ph", "Salinity", "ClarityDescription",
// "DissolvedOxygen", or 0 to 4).

#include <cstdint>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

class BoatSiteData;
class TaggableEquipmentItem;

/// @brief Turns the boat site's water into the sentence the panel shows.
class MeasurementItem : public platform::Component {
 public:
  /// @brief What the item measures.
  enum class Type : int32_t {
    Temperature = 0,
    Ph = 1,
    Salinity = 2,
    ClarityDescription = 3,
    DissolvedOxygen = 4,
  };

  Type measurementType = Type::Temperature;  ///< what this item measures

  /// @brief The sentence for `type` about `site` ("The water is 27 °C"); empty for an unknown
  /// type.
  [[nodiscard]] static std::string MeasurementText(Type type, const BoatSiteData& site);

  /// @brief Shows the reading on the boat's panel, or the item's own text without site data.
  void DisplayInfoPanelWithMeasurement();

  void Configure(const platform::Settings& s) override;
  /// @brief Takes the equipment item of its object.
  void Awake() override;

 private:
  platform::Ref<TaggableEquipmentItem> equipmentItem;
};
