/*
 * Reads a dive site set from JSON: FromJson walks the regions and hands each site to SiteFromJson,
 * which checks the fields, cleans the population curve and loads the bleached coral material.
 * Faults of form throw and abandon the whole set, while unknown members, curve keys out of range
 * and a missing material are logged and reading continues. The location text grows on the way
 * down, from region to site to site name, so that a message points at the exact record.
 */
#include "sites/DiveSiteSet.h"

#include <algorithm>
#include <initializer_list>
#include <string_view>

#include "platform/base/Log.h"
#include "platform/base/Math.h"
#include "platform/core/AssetFields.h"
#include "platform/core/Assets.h"
#include "sites/NumberText.h"

using platform::AssetError;
using platform::Json;
namespace asset = platform::asset;

namespace {

// Nothing reads this constant; its initializer registers the reader for the asset kind during
// static initialization.
[[maybe_unused]] const bool kLoaderAdded =
    platform::Assets::AddLoader<DiveSiteSet>("DiveSiteSet", &DiveSiteSet::FromJson);

// A misspelt member would silently keep its initial value; say so instead.
void WarnUnknownMembers(const Json& obj, std::initializer_list<std::string_view> known,
                        const std::string& where) {
  // "kind" and "name" are accepted at each level, so a region or site carrying them draws no
  // warning.
  for (const auto& [key, value] : obj.items())
    if (key != "kind" && key != "name" && std::find(known.begin(), known.end(), key) == known.end())
      platform::Log::Warning(where + ": unknown member \"" + key + "\" is ignored");
}

const Json& ListMember(const Json& obj, const char* key, const std::string& where) {
  // Static because the function returns a reference: a missing list needs an empty one that
  // outlives the call. Otherwise the result points into obj, which must stay alive while it is
  // used.
  static const Json kEmpty = Json::array();
  const Json* v = asset::Member(obj, key);
  if (!v) return kEmpty;
  if (!v->is_array()) throw AssetError(where + ": \"" + key + "\" should be a list");
  return *v;
}

std::string KeyText(float time, float value) {
  return "(" + GeneralNumberText(time) + ", " + GeneralNumberText(value) + ")";
}

// The surviving fraction is read at positions in [0, 1] and must itself lie in [0, 1].
platform::AnimationCurve ClampedCurve(const platform::AnimationCurve& curve,
                                      const std::string& where) {
  std::vector<platform::Keyframe> keys = curve.keys();
  bool changed = false;
  for (platform::Keyframe& key : keys) {
    const float time = platform::Mathf::Clamp01(key.time);
    const float value = platform::Mathf::Clamp01(key.value);
    // A key already in range comes through the clamp unchanged, so exact comparison is right here
    // and such keys cause no warning.
    if (time == key.time && value == key.value) continue;
    platform::Log::Warning(where + ": population curve key " + KeyText(key.time, key.value) +
                           " is clamped to " + KeyText(time, value));
    key.time = time;
    key.value = value;
    changed = true;
  }
  // A curve with no key out of range is returned as it was read, not rebuilt from its keys.
  if (!changed) return curve;
  // Rebuilding can drop keys: times 1 and 1.5 both become 1 and only one of them can remain. The
  // shorter length reveals this.
  platform::AnimationCurve clamped(keys);
  if (clamped.length() < curve.length())
    platform::Log::Warning(where +
                           ": population curve keys that clamping put at the same time "
                           "are merged; the earliest is kept");
  return clamped;
}

}  // namespace

// The default curve is 1 from 0 to 1, so a site that changes populations without giving a curve
// thins no organisms.
DiveSiteData::DiveSiteData()
    : populationsVsTrophicLevelsCurve(platform::AnimationCurve::Constant(0, 1, 1)) {}

DiveSiteData DiveSiteSet::SiteFromJson(const Json& json, const std::string& source,
                                       const std::string& where) {
  if (!json.is_object()) throw AssetError(where + " should be an object");
  // This list must match the members read below; a new field added to one place alone is either
  // warned about or silently not read.
  WarnUnknownMembers(json,
                     {"siteName", "changeWaterQualities", "waterColor", "colorStrength",
                      "causticsStrength", "isCoralBleached", "sharedBleachedCoralMaterial",
                      "changeOrganismPopulations", "populationsVsTrophicLevelsCurve",
                      "removeOrganisms", "hasExtraSeaweed", "hasLargeSeaweed", "siteObservations"},
                     source + ": " + where);
  DiveSiteData site;
  std::string material;
  try {
    // Only the name is read here. Loading waits until the site's name is known, so that a failure
    // can be reported with it.
    material = asset::Text(json, "sharedBleachedCoralMaterial");
    site.siteName = asset::Text(json, "siteName");
    site.changeWaterQualities = asset::Flag(json, "changeWaterQualities", false);
    if (const Json* c = asset::Member(json, "waterColor"))
      site.waterColor = asset::ColourOf(*c, "\"waterColor\"");
    site.colorStrength = asset::Number(json, "colorStrength", site.colorStrength);
    site.causticsStrength = asset::Number(json, "causticsStrength", site.causticsStrength);
    site.isCoralBleached = asset::Flag(json, "isCoralBleached", false);
    site.changeOrganismPopulations = asset::Flag(json, "changeOrganismPopulations", false);
    site.hasExtraSeaweed = asset::Flag(json, "hasExtraSeaweed", false);
    site.hasLargeSeaweed = asset::Flag(json, "hasLargeSeaweed", false);
  } catch (const AssetError& e) {
    throw AssetError(where + ": " + e.what());
  }
  // Later messages carry the name as well as the position, for example: region 0 site 1 "North". A
  // site without a name is given by position alone.
  const std::string named = where + (site.siteName.empty() ? "" : " \"" + site.siteName + "\"");
  if (const Json* curve = asset::Member(json, "populationsVsTrophicLevelsCurve")) {
    std::string error;
    auto read = platform::AnimationCurve::FromJson(*curve, &error);
    // The curve reader reports failure by an empty result and an error text, which is turned into
    // the exception used elsewhere in this reader.
    if (!read) throw AssetError(named + ": \"populationsVsTrophicLevelsCurve\": " + error);
    site.populationsVsTrophicLevelsCurve = ClampedCurve(*read, source + ": " + named);
  }
  if (const Json* flags = asset::Member(json, "removeOrganisms")) {
    auto read = OrganismFlagsFromJson(*flags);
    if (!read)
      throw AssetError(named +
                       ": \"removeOrganisms\" should be a flag name (None, Shelled), a "
                       "list of them or a number");
    site.removeOrganisms = *read;
  }
  for (const Json& text : ListMember(json, "siteObservations", named)) {
    if (!text.is_string()) throw AssetError(named + ": every observation should be a text");
    site.siteObservations.push_back(text.get<std::string>());
  }
  if (!material.empty()) {
    site.sharedBleachedCoralMaterial = platform::Assets::Load<platform::Material>(material);
    // A material that cannot be loaded does not reject the site: the pointer stays null, and
    // DiveSiteManager then leaves the coral's look alone.
    if (!site.sharedBleachedCoralMaterial)
      platform::Log::Error(source + ": " + named + ": no Material named '" + material +
                           "'; its coral cannot be drawn bleached");
  }
  // Tests the name and not the pointer, so a material that failed to load, already logged above,
  // does not draw a second message.
  if (site.isCoralBleached && material.empty())
    platform::Log::Warning(source + ": " + named +
                           ": the coral is bleached but no bleached coral material is given; the "
                           "coral stays as it is");
  return site;
}

std::shared_ptr<DiveSiteSet> DiveSiteSet::FromJson(const Json& json, const std::string& source) {
  if (!json.is_object()) throw AssetError("a dive site set should be an object");
  WarnUnknownMembers(json, {"regionData"}, source);
  auto set = std::make_shared<DiveSiteSet>();
  // Errors say "the set" instead of the source because the asset store adds the file to them;
  // warnings go straight to the log and carry the source themselves.
  const Json& regions = ListMember(json, "regionData", "the set");
  for (size_t r = 0; r < regions.size(); ++r) {
    const Json& region = regions[r];
    const std::string where = "region " + std::to_string(r);
    if (!region.is_object()) throw AssetError(where + " should be an object");
    WarnUnknownMembers(region, {"regionName", "siteData"}, source + ": " + where);
    DiveRegionData data;
    try {
      data.regionName = asset::Text(region, "regionName");
    } catch (const AssetError& e) {
      throw AssetError(where + ": " + e.what());
    }
    const Json& sites = ListMember(region, "siteData", where);
    // Kept outside the try block above: SiteFromJson already puts the region and site into its
    // errors, and catching them here would name the region twice.
    for (size_t s = 0; s < sites.size(); ++s)
      data.siteData.push_back(SiteFromJson(sites[s], source, where + " site " + std::to_string(s)));
    // Regions are added in list order, and that position is the region index the manager stores;
    // an empty region is kept, so later indices do not shift.
    set->regionData.push_back(std::move(data));
  }
  return set;
}
