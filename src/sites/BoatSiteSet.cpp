/*
 * Turns a boat site set's JSON into records and formats their measurements as display text. The
 * asset store reaches FromJson through the loader registered during static initialization.
 * FromJson treats the input at two levels: an unknown member gives a warning and reading goes on,
 * while a value of the wrong shape throws and no set is returned. The text functions join the
 * stored numbers and units on each call.
 */
#include "sites/BoatSiteSet.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"
#include "sites/NumberText.h"

using platform::AssetError;
using platform::Json;
namespace asset = platform::asset;

namespace {

// Nothing reads this constant; its initializer does the work of tying the asset kind to its
// reader.
[[maybe_unused]] const bool kLoaderAdded =
    platform::Assets::AddLoader<BoatSiteSet>("BoatSiteSet", &BoatSiteSet::FromJson);

// Must list the same names that FromJson reads below: a member read there but missing here would
// work and still be warned about as ignored.
constexpr std::array<std::string_view, 9> kSiteMembers = {"siteName",
                                                          "temperature",
                                                          "temperatureUnits",
                                                          "ph",
                                                          "salinity",
                                                          "salinityUnits",
                                                          "clarityDescription",
                                                          "dissolvedOxygen",
                                                          "dissolvedOxygenUnits"};

std::string WithUnit(float value, const std::string& units) {
  return GeneralNumberText(value) + " " + units;
}

}  // namespace

std::string BoatSiteData::TemperatureString() const {
  return WithUnit(temperature, temperatureUnits);
}
std::string BoatSiteData::PhString() const {
  return GeneralNumberText(ph);
}
std::string BoatSiteData::SalinityString() const {
  return WithUnit(salinity, salinityUnits);
}
std::string BoatSiteData::DissolvedOxygenString() const {
  return WithUnit(dissolvedOxygen, dissolvedOxygenUnits);
}

std::shared_ptr<BoatSiteSet> BoatSiteSet::FromJson(const Json& json, const std::string& source) {
  if (!json.is_object()) throw AssetError("a boat site set should be an object");
  for (const auto& [key, value] : json.items())
    if (key != "kind" && key != "name" && key != "boatSites")
      platform::Log::Warning(source + ": unknown member \"" + key + "\" is ignored");
  auto set = std::make_shared<BoatSiteSet>();
  const Json* sites = asset::Member(json, "boatSites");
  // A set without the list is valid and empty, so SiteCount() is 0 and the manager's index becomes
  // -1 when next validated.
  if (!sites) return set;
  if (!sites->is_array()) throw AssetError("\"boatSites\" should be a list");
  for (size_t i = 0; i < sites->size(); ++i) {
    const Json& item = (*sites)[i];
    const std::string where = "boat site " + std::to_string(i);
    if (!item.is_object()) throw AssetError(where + " should be an object");
    // A misspelt member would silently keep its initial value; say so instead.
    for (const auto& [key, value] : item.items())
      if (std::find(kSiteMembers.begin(), kSiteMembers.end(), key) == kSiteMembers.end())
        platform::Log::Warning(source + ": " + where + ": unknown member \"" + key +
                               "\" is ignored");
    // A fresh record supplies the fallbacks: each measurement passes its own initial value to the
    // reader, so a missing "ph" stays 7.
    BoatSiteData site;
    try {
      site.siteName = asset::Text(item, "siteName");
      site.temperature = asset::Number(item, "temperature", site.temperature);
      site.temperatureUnits = asset::Text(item, "temperatureUnits", site.temperatureUnits);
      site.ph = asset::Number(item, "ph", site.ph);
      site.salinity = asset::Number(item, "salinity", site.salinity);
      site.salinityUnits = asset::Text(item, "salinityUnits", site.salinityUnits);
      site.clarityDescription = asset::Text(item, "clarityDescription", site.clarityDescription);
      site.dissolvedOxygen = asset::Number(item, "dissolvedOxygen", site.dissolvedOxygen);
      site.dissolvedOxygenUnits =
          asset::Text(item, "dissolvedOxygenUnits", site.dissolvedOxygenUnits);
    } catch (const AssetError& e) {
      // The field readers do not know which record they read, so the position is added here: an
      // error in the third entry starts with "boat site 2: ".
      throw AssetError(where + ": " + e.what());
    }
    // List order becomes the index that GetData takes, so reordering the asset changes which site
    // a stored index means.
    set->boatSites.push_back(std::move(site));
  }
  return set;
}
