/*
 * Turns a boat site's water data into a sentence and shows it through the equipment item on the
 * same object. Settings choose the quantity, Awake finds the equipment item, and the registered
 * handler lets an animation event ask for the reading. The site is looked up at each request, so a
 * change of site shows in the next reading.
 */
#include "boat/MeasurementItem.h"

#include <iterator>

#include "boat/TaggableEquipmentItem.h"
#include "platform/base/Log.h"
#include "platform/core/ComponentRegistry.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Settings.h"
#include "sites/BoatSiteManager.h"

REEFSCOPE_COMPONENT(MeasurementItem);
REEFSCOPE_HANDLER(MeasurementItem, DisplayInfoPanelWithMeasurement);

namespace {

// The order must match the numbers of Type, because Configure casts the index of a match straight
// to it: "Salinity" is found at index 2 and becomes Type::Salinity.
constexpr const char* kTypeNames[] = {"Temperature", "Ph", "Salinity", "ClarityDescription",
                                      "DissolvedOxygen"};

}  // namespace

std::string MeasurementItem::MeasurementText(Type type, const BoatSiteData& site) {
  switch (type) {
    case Type::Temperature:
      return "The water is " + site.TemperatureString();
    case Type::Ph:
      return "The water's pH is " + site.PhString();
    case Type::Salinity:
      return "The water's salinity is " + site.SalinityString();
    case Type::ClarityDescription:
      return site.ClarityDescriptionString();
    case Type::DissolvedOxygen:
      return "The water has " + site.DissolvedOxygenString() + " of dissolved oxygen.";
  }
  // A Type can hold a number that no enumerator names, so the switch can fall through to here.
  return {};
}

void MeasurementItem::DisplayInfoPanelWithMeasurement() {
  TaggableEquipmentItem* item = equipmentItem.get();
  if (!item) return;
  if (const BoatSiteData* site = BoatSiteManager::CurrentBoatSiteData())
    item->DisplayInfoPanel(MeasurementText(measurementType, *site));
  else
    item->DisplayDefaultInfoPanel();
}

void MeasurementItem::Configure(const platform::Settings& s) {
  const platform::Json& json = s.json();
  const auto it = json.find("measurementType");
  // An absent setting is no problem to report: the member keeps its value.
  if (it == json.end()) return;
  if (it->is_number_integer()) {
    measurementType = static_cast<Type>(it->get<int32_t>());
    return;
  }
  if (it->is_string())
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kTypeNames)); ++i)
      if (it->get<std::string>() == kTypeNames[i]) {
        measurementType = static_cast<Type>(i);
        return;
      }
  s.Problem("measurementType",
            "should be Temperature, Ph, Salinity, ClarityDescription, DissolvedOxygen or 0 to 4");
}

void MeasurementItem::Awake() {
  equipmentItem = GetComponent<TaggableEquipmentItem>();
  if (!equipmentItem)
    platform::Log::Warning(gameObject().Path() +
                           " has a MeasurementItem but no TaggableEquipmentItem to show it");
}
