#pragma once
// The two-site dive ("Sites"): the student dives the class region's healthy site, then its
// unhealthy one, in the same reef that the dive site manager turns from one into the other.
// At each site the student swims freely (holding the button, along the full gaze, in every
// state) while every 15 seconds of session time the next of the site's observations shows on
// the information panel, with the reward sound and a report to the dashboard. A site with n
// observations takes 15 × (n + 1) seconds: then the view fades to black, the second site is
// announced and entered with a click, and after its observations the dive ends as completed.
// The dashboard sees one play session: the second site does not start another.
//
// A click dismisses only a panel that was on show before its press began, so the press on
// which an observation appears does not hide it unread; the "Nice work!" announcement stays
// while the sites change over. The buoy shows the site's name rather than a clock.
//
// Settings: those of every activity controller (its "diveLength" is not used: the dive has no
// time limit), plus "messageInterval" (15 seconds).

#include <cstdint>
#include <string>

#include "dive/PlayerController.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

class DiveSiteData;
namespace platform {
class SceneObject;
}  // namespace platform

/// @brief The controller of the "Sites" scene.
class ExaminingDivePlayerController : public PlayerController {
 public:
  /// @brief Name of the large seaweed, which the second site may need to find again.
  static constexpr const char* ALGAE_NAME = "Large Seaweed";

  float messageInterval = 15;  ///< seconds of session time between observations

  /// @brief The site being dived: 0 the healthy one, 1 the unhealthy one.
  [[nodiscard]] int32_t WhichDiveSite() const noexcept { return whichDiveSite; }
  /// @brief The current site's data, or null when there is none (non-owning).
  [[nodiscard]] const DiveSiteData* CurrentSite() const noexcept { return diveSiteData; }
  /// @brief The current site's name ("" without site data).
  [[nodiscard]] std::string SiteName() const;
  /// @brief Index of the next observation of the current site.
  [[nodiscard]] int32_t MessageIndex() const noexcept { return messageIndex; }
  /// @brief True while an observation is on the panel, not yet dismissed.
  [[nodiscard]] bool ShowingObservation() const noexcept { return showingObservation; }
  /// @brief True once the second site has been announced.
  [[nodiscard]] bool ShowingChangeSite() const noexcept { return showingChangeSite; }

  /// @brief Reads the controller's settings and the observation interval.
  void Configure(const platform::Settings& s) override;
  /// @brief The base first update, then the first site: its name in the start title, the
  /// buoy, and the site's preparation.
  void Start() override;
  /// @brief Paces the observations, swims while the button is held, and answers clicks.
  void Update() override;

 protected:
  /// @brief Reports and shows the start panel, which a later click may dismiss.
  void OnInitializePlaySession() override;
  /// @brief Shows observation `index` of the current site, with its sound and its report.
  void ShowObservationMessage(int32_t index);
  /// @brief The current site is done: on to the second site, or the end of the dive.
  void AllObservationsShown();

 private:
  platform::Routine SwitchToUnhealthySite();
  platform::Routine EnterSecondSite();
  platform::Routine DivePrep();
  [[nodiscard]] bool ChangeSite(int32_t siteIndex);
  void SwimAlongGaze();
  void Click();
  [[nodiscard]] int SiteObservationCount() const;

  const DiveSiteData* diveSiteData = nullptr;
  int32_t whichDiveSite = 0;
  int32_t messageIndex = 0;
  bool showingObservation = false;
  bool showingAllObservations = false;
  bool showingChangeSite = false;
  platform::Ref<platform::SceneObject> algae;

  int64_t pressFrame_ = -1;  // frame on which the current (or last) press began
  int64_t shownFrame_ = -1;  // frame on which the panel last got new content
};
