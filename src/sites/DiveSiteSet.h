#pragma once
// The authored dive sites: regions in region-index order (0 "EASTERN PACIFIC", 1 "INDO-PACIFIC",
// 2 "EASTERN ATLANTIC"), each with its sites in site-index order (site 0 is dived first, site 1
// is the unhealthy one). A site says how its water looks, whether its coral is bleached, how
// many organisms of each trophic level survive, which seaweed grows and what the student is
// told about it.
//
// A data asset in content/data/<name>.json:
//   {"kind": "DiveSiteSet", "regionData": [{"regionName": "EASTERN PACIFIC", "siteData": [
//     {"siteName": "...", "changeWaterQualities": true, "waterColor": [r, g, b, a],
//      "colorStrength": 0.15, "causticsStrength": 0.43, "isCoralBleached": false,
//      "sharedBleachedCoralMaterial": "<material asset>", "changeOrganismPopulations": false,
//      "populationsVsTrophicLevelsCurve": [[0, 1], [1, 1]], "removeOrganisms": ["Shelled"],
//      "hasExtraSeaweed": false, "hasLargeSeaweed": false, "siteObservations": ["..."]}]}]}
// Every member may be left out and then has the value of a new record. Population curve keys
// outside [0, 1] in time or value are clamped into it, with a warning naming the asset.
//
// The set owns its records; readers share them by reference. Nothing changes them once loaded.

#include <memory>
#include <string>
#include <vector>

#include "dive/OrganismFlags.h"
#include "platform/anim/AnimationCurve.h"
#include "platform/base/Json.h"
#include "platform/base/Math.h"
#include "platform/render/Material.h"

class DiveSiteSet;

/// @brief One dive site of a region.
class DiveSiteData {
 public:
  /// @brief A new record: clear water settings, healthy coral, everybody stays.
  DiveSiteData();

  /// @brief The site's display name, shown in titles and sent with observations.
  [[nodiscard]] const std::string& SiteName() const noexcept { return siteName; }
  /// @brief Whether the site sets the water tint, clarity, camera background, fog and caustics.
  [[nodiscard]] bool ChangeWaterQualities() const noexcept { return changeWaterQualities; }
  /// @brief The water tint.
  [[nodiscard]] platform::Color WaterColor() const noexcept { return waterColor; }
  /// @brief How strongly the water is tinted.
  [[nodiscard]] float ColorStrength() const noexcept { return colorStrength; }
  /// @brief Brightness of the light caustics on the sea floor.
  [[nodiscard]] float CausticsStrength() const noexcept { return causticsStrength; }
  /// @brief Whether the reef's coral is drawn with the bleached material.
  [[nodiscard]] bool IsCoralBleached() const noexcept { return isCoralBleached; }
  /// @brief The material every coral mesh shares when bleached, or null.
  [[nodiscard]] const std::shared_ptr<platform::Material>& SharedBleachedCoralMaterial()
      const noexcept {
    return sharedBleachedCoralMaterial;
  }
  /// @brief Whether the site thins out the taggable organisms.
  [[nodiscard]] bool ChangeOrganismPopulations() const noexcept {
    return changeOrganismPopulations;
  }
  /// @brief The surviving fraction (0 to 1) of each trophic level, by a position in [0, 1].
  [[nodiscard]] const platform::AnimationCurve& PopulationsVsTrophicalLevelsCurve() const noexcept {
    return populationsVsTrophicLevelsCurve;
  }
  /// @brief Organisms carrying any of these flags are removed entirely.
  [[nodiscard]] OrganismFlags RemoveOrganisms() const noexcept { return removeOrganisms; }
  /// @brief Whether the abundant seaweed is shown.
  [[nodiscard]] bool HasExtraSeaweed() const noexcept { return hasExtraSeaweed; }
  /// @brief Whether the large seaweed is shown.
  [[nodiscard]] bool HasLargeSeaweed() const noexcept { return hasLargeSeaweed; }
  /// @brief The number of observations.
  [[nodiscard]] int SiteObservationCount() const noexcept {
    return static_cast<int>(siteObservations.size());
  }
  /// @brief One observation. Throws std::out_of_range outside [0, SiteObservationCount()).
  [[nodiscard]] const std::string& GetSiteObservation(int observationIndex) const {
    return siteObservations.at(static_cast<size_t>(observationIndex));
  }

 private:
  friend class DiveSiteSet;
  std::string siteName;
  bool changeWaterQualities = false;
  platform::Color waterColor{0.2497f, 0.4411f, 0.4411f, 1};
  float colorStrength = 0.15f;
  float causticsStrength = 0.43f;
  bool isCoralBleached = false;
  std::shared_ptr<platform::Material> sharedBleachedCoralMaterial;
  bool changeOrganismPopulations = false;
  platform::AnimationCurve populationsVsTrophicLevelsCurve;
  OrganismFlags removeOrganisms = OrganismFlags::None;
  bool hasExtraSeaweed = false;
  bool hasLargeSeaweed = false;
  std::vector<std::string> siteObservations;
};

/// @brief One region with its dive sites.
class DiveRegionData {
 public:
  /// @brief The region's display name.
  [[nodiscard]] const std::string& RegionName() const noexcept { return regionName; }
  /// @brief The number of dive sites.
  [[nodiscard]] int SiteCount() const noexcept { return static_cast<int>(siteData.size()); }
  /// @brief One site. Throws std::out_of_range outside [0, SiteCount()).
  [[nodiscard]] const DiveSiteData& GetSiteData(int siteIndex) const {
    return siteData.at(static_cast<size_t>(siteIndex));
  }

 private:
  friend class DiveSiteSet;
  std::string regionName;
  std::vector<DiveSiteData> siteData;
};

/// @brief The data asset of every region and dive site.
class DiveSiteSet {
 public:
  /// @brief The asset's name (given by the asset store).
  std::string name;

  /// @brief The number of regions.
  [[nodiscard]] int RegionCount() const noexcept { return static_cast<int>(regionData.size()); }
  /// @brief One region. Throws std::out_of_range outside [0, RegionCount()).
  [[nodiscard]] const DiveRegionData& GetRegionData(int index) const {
    return regionData.at(static_cast<size_t>(index));
  }

  /// @brief Reads the asset; `source` names it in warnings. Throws `platform::AssetError` (the
  /// asset store adds the file to its message).
  [[nodiscard]] static std::shared_ptr<DiveSiteSet> FromJson(const platform::Json& json,
                                                             const std::string& source);

 private:
  static DiveSiteData SiteFromJson(const platform::Json& json, const std::string& source,
                                   const std::string& where);
  std::vector<DiveRegionData> regionData;
};
