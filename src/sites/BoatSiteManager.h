#pragma once
// Remembers which boat site the student's region uses, so that the boat's equipment reads that
// site's water. Created in the main menu and kept for the whole run; a manager in a later scene
// removes itself. It changes nothing in any scene.
//
// Settings: "currentBoatSiteSet" (a boat site set asset), "boatSiteIndex" (-1),
// "randomizeOnAwake" (false). An index outside the set reads as no current site until the
// next change.

#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "sites/BoatSiteSet.h"

/// @brief The current boat site.
class BoatSiteManager : public platform::Component {
 public:
  /// @brief The live manager, or null (non-owning; do not store across frames).
  [[nodiscard]] static BoatSiteManager* Instance() noexcept { return instance.get(); }
  /// @brief The live manager's set, or null when there is no manager or it has no set (shared).
  [[nodiscard]] static std::shared_ptr<const BoatSiteSet> CurrentBoatSiteSet();
  /// @brief The current boat site, or null when there is no manager, no set or no site chosen.
  /// Owned by the set, which lives as long as the manager.
  [[nodiscard]] static const BoatSiteData* CurrentBoatSiteData();
  /// @brief `SetBoatSiteIndex` on the live manager; nothing without one.
  static void ChangeBoatSiteIndex(int index);

  /// @brief Makes `index` current, clamped to the set's sites (-1 without any).
  void SetBoatSiteIndex(int index);
  /// @brief The current boat site index; -1 means none.
  [[nodiscard]] int BoatSiteIndex() const noexcept { return boatSiteIndex; }

  /// @brief Becomes the live manager and survives scene loads, or removes a duplicate.
  void Awake() override;
  void Configure(const platform::Settings& s) override;

 private:
  void ValidateBoatSiteIndex();

  std::shared_ptr<const BoatSiteSet> currentBoatSiteSet;
  int boatSiteIndex = -1;
  bool randomizeOnAwake = false;

  static platform::Ref<BoatSiteManager> instance;
  static const bool resetHookAdded;
};
