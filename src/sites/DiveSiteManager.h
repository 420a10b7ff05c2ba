#pragma once
// Knows which region and which dive site the student is diving, and makes the loaded dive scene
// look like that site: the water's tint and clarity, the camera background and fog, the light
// caustics, bleached or healthy coral, how many organisms of each trophic level are present and
// which seaweed grows. The first manager (the main menu's) lives for the whole run; a manager
// in a later scene removes itself, so the region chosen in the menu carries into the dives.
//
// Settings: "currentDiveSiteSet" (a dive site set asset), "regionIndex" (-1),
// "randomizeOnAwake" (false). A region index outside the set reads as no current site.

#include <memory>
#include <stdexcept>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"
#include "platform/render/Caustics.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/Projector.h"
#include "platform/render/UnderwaterEffect.h"
#include "sites/DiveSiteSet.h"

/// @brief An operation asked for at a moment when it cannot be done (for example with no data).
class InvalidOperationError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

/// @brief The current region and dive site, and the site's look applied to the dive scene.
class DiveSiteManager : public platform::Component {
 public:
  /// @brief Frames the first site application waits after the manager's first update.
  static constexpr int FramesToWaitFromStart = 2;
  /// @brief The root scene object holding the reef.
  static constexpr const char* CoralTopRootName = "Environment";
  /// @brief The reef, a direct child of the root; its meshes are the coral.
  static constexpr const char* CoralParentName = "Reef";
  /// @brief The large seaweed, shown or hidden as a whole.
  static constexpr const char* LargeSeaweedParentName = "Large Seaweed";
  /// @brief The object whose first child is the abundant seaweed.
  static constexpr const char* ExtraSeaweedParentName = "Abundant Seaweed";

  /// @brief The live manager, or null (non-owning; do not store across frames).
  [[nodiscard]] static DiveSiteManager* Instance() noexcept { return instance.get(); }
  /// @brief The current site, or null when there is no manager, no set, no region, or an index
  /// lies outside the set. Owned by the set, which lives as long as the manager.
  [[nodiscard]] static const DiveSiteData* CurrentDiveSiteData();
  /// @brief Makes the region and site current and applies the site (at once once the first two
  /// frames have passed). Throws InvalidOperationError without a set and std::out_of_range for
  /// an index outside it; then nothing changes. Does nothing without a manager.
  static void ChangeToRegionAndSite(int regionIndex, int siteIndex);
  /// @brief Keeps the region and changes to `siteIndex`, first finding the scene's effect,
  /// caustics and reef when the ones known are gone. Throws as ChangeToRegionAndSite does.
  static void ChangeToSite(int siteIndex);

  /// @brief The current region; -1 means none.
  [[nodiscard]] int RegionIndex() const noexcept { return regionIndex; }
  /// @brief The current site within the region.
  [[nodiscard]] int SiteIndex() const noexcept { return siteIndex; }
  /// @brief Frames still to wait before a site may be applied.
  [[nodiscard]] int FramesToWait() const noexcept { return framesToWait; }
  /// @brief The site data, or null (shared).
  [[nodiscard]] const std::shared_ptr<const DiveSiteSet>& CurrentDiveSiteSet() const noexcept {
    return currentDiveSiteSet;
  }

  /// @brief Brings the region index into the set's range (-1 without regions); the check an
  /// editing tool runs whenever the settings are edited.
  void ValidateDiveSiteIndex();

  /// @brief Becomes the live manager and survives scene loads, or removes a duplicate.
  void Awake() override;
  /// @brief Finds the scene's elements, starts the frame countdown and applies the site.
  void Start() override;
  void Configure(const platform::Settings& s) override;

 private:
  [[nodiscard]] static int BrightnessId();
  void FindSceneElements();
  void FindCoral();
  void StartSiteApplication();
  platform::Routine CountDownFrames();
  platform::Routine ApplySiteWhenReady();
  void ApplySite(const DiveSiteData& site);
  void ApplyWaterQualities(const DiveSiteData& site);
  void ApplyPopulations(const DiveSiteData& site);
  void ApplySeaweed(const DiveSiteData& site);

  std::shared_ptr<const DiveSiteSet> currentDiveSiteSet;
  int regionIndex = -1;
  bool randomizeOnAwake = false;
  platform::Ref<platform::UnderwaterEffect> water;
  platform::Color originalMuddinessColor;
  float originalMuddinessIntensity = 0;
  float originalTransparencyUnderwater = 0;
  platform::Ref<platform::Caustics> caustics;
  platform::Ref<platform::Projector> causticsProjector;
  float originalCausticsBrightness = 0;
  std::shared_ptr<platform::Material> originalSharedCoralMaterial;
  std::vector<platform::Ref<platform::MeshRenderer>> coralRenderers;
  int siteIndex = 1;
  int framesToWait = FramesToWaitFromStart;

  platform::RoutineId pendingApplication_;  // an application still waiting for its frames
  bool applying_ = false;

  static platform::Ref<DiveSiteManager> instance;
  static const bool resetHookAdded;
};
