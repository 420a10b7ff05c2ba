#pragma once
// The authored boat sites: one per region, in region-index order, each with the water
// measurements that the boat's equipment reads out.
//
// A data asset in content/data/<name>.json:
//   {"kind": "BoatSiteSet", "boatSites": [{"siteName": "...", "temperature": 27,
//    "temperatureUnits": "°C", "ph": 8.1, "salinity": 34, "salinityUnits": "ppt",
//    "clarityDescription": "The water is clear.", "dissolvedOxygen": 6.4,
//    "dissolvedOxygenUnits": "mg/L"}]}
// Every member may be left out and then has the value of a new record.

#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"

class BoatSiteSet;

/// @brief The water of one boat site.
class BoatSiteData {
 public:
  /// @brief The boat site's name.
  [[nodiscard]] const std::string& SiteName() const noexcept { return siteName; }
  /// @brief The temperature and its unit, for example "27 °C".
  [[nodiscard]] std::string TemperatureString() const;
  /// @brief The pH alone, for example "8.1".
  [[nodiscard]] std::string PhString() const;
  /// @brief The salinity and its unit, for example "34 ppt".
  [[nodiscard]] std::string SalinityString() const;
  /// @brief The sentence describing the water's clarity.
  [[nodiscard]] const std::string& ClarityDescriptionString() const noexcept {
    return clarityDescription;
  }
  /// @brief The dissolved oxygen and its unit, for example "6.4 mg/L".
  [[nodiscard]] std::string DissolvedOxygenString() const;

 private:
  friend class BoatSiteSet;
  std::string siteName;
  float temperature = 27;
  std::string temperatureUnits = "°C";
  float ph = 7;
  float salinity = 34;
  std::string salinityUnits = "ppt";
  std::string clarityDescription = "The water is clear.";
  float dissolvedOxygen = 15;
  std::string dissolvedOxygenUnits = "mg/L";
};

/// @brief The data asset of every boat site.
class BoatSiteSet {
 public:
  /// @brief The asset's name (given by the asset store).
  std::string name;

  /// @brief The number of boat sites.
  [[nodiscard]] int SiteCount() const noexcept { return static_cast<int>(boatSites.size()); }
  /// @brief One boat site. Throws std::out_of_range outside [0, SiteCount()).
  [[nodiscard]] const BoatSiteData& GetData(int index) const {
    return boatSites.at(static_cast<size_t>(index));
  }

  /// @brief Reads the asset; `source` names it in warnings. Throws `platform::AssetError` (the
  /// asset store adds the file to its message).
  [[nodiscard]] static std::shared_ptr<BoatSiteSet> FromJson(const platform::Json& json,
                                                             const std::string& source);

 private:
  std::vector<BoatSiteData> boatSites;
};
