#pragma once
// The hunting activity ("Hunt"): the student walks over the reef looking for cone snails. Each
// snail waits at a hunting spot and hunts the first time the student's pointer rests on it; a
// watched hunt lights its snail on the hunting bar, is reported to the teacher's journal, and,
// while hunts remain, brings a "Good job!" panel and, a second later, the light beacon over the
// next spot in list order. A student without progress for `baseHintTime` seconds (then twice
// that) is told how to find the next snail. The activity ends, completed, when every hunt has
// been watched or the time is up.
//
// Hunts are counted in the order they are watched, and each report carries the gazing time of
// the spot at that place in the list. A click only answers what was already on show when its
// press began, as on the tag dive: a panel that comes up during a press stays up.
//
// Settings: those of every activity controller, plus "huntingSpotContainer" (the object holding
// every spot, shown or hidden), "guideSpotlight" (the object carrying the GuideSpotlight),
// "ui" (the object carrying the HuntingActivityUi), "baseHintTime" (25 seconds, at least 5).

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dive/PlayerController.h"
#include "platform/core/Object.h"

namespace platform {
class SceneObject;
}  // namespace platform

namespace HuntingActivity {

class GuideSpotlight;
class HuntingActivityUi;
class HuntingSpot;

/// @brief The controller of the "Hunt" scene.
class Player : public PlayerController {
 public:
  /// @brief The panel after a hunt while hunts remain; {0} hunts watched of {1}.
  static constexpr const char* GOOD_JOB_TITLE = "Good job!";
  static constexpr const char* GOOD_JOB_TEXT =
      "You watched {0} of the {1} snails hunt. Try to find others.";
  /// @brief The hint for a student who makes no progress.
  static constexpr const char* HINT_TITLE = "Stuck?";
  static constexpr const char* HINT_TEXT =
      "Find the next snail by following the snail's trail or the light beacon!";
  /// @brief The shortest time without progress before a hint, in seconds.
  static constexpr float MIN_HINT_TIME = 5;
  /// @brief Seconds between the end of a hunt and the beacon over the next spot.
  static constexpr float SPOTLIGHT_DELAY = 1;

  /// @brief A spot as the activity keeps it: the spot while it lasts, its gazing time for good.
  struct SpotEntry {
    platform::Ref<HuntingSpot> spot;
    std::shared_ptr<const float> gazingTime;
    /// @brief The spot's gazing time, also once the spot has gone.
    [[nodiscard]] float TotalGazingTime() const noexcept { return gazingTime ? *gazingTime : 0; }
  };

  platform::Ref<platform::SceneObject> huntingSpotContainer;  ///< holds every spot
  platform::Ref<GuideSpotlight> guideSpotlight;               ///< the light beacon
  platform::Ref<HuntingActivityUi> ui;                        ///< the hunting bar
  float baseHintTime = 25;  ///< seconds without progress before the first hint

  /// @brief Every spot found at creation, shown or hidden, in hierarchy order.
  [[nodiscard]] const std::vector<SpotEntry>& HuntingSpots() const noexcept { return huntingSpots; }
  /// @brief Hunts watched to their end.
  [[nodiscard]] int ViewedPairCount() const noexcept { return viewedPairCount; }
  /// @brief Seconds until the beacon is lit; 0 or below when none is coming.
  [[nodiscard]] float SpotlightCountdown() const noexcept { return spotlightCountdown; }
  /// @brief Seconds without progress before the next hint.
  [[nodiscard]] float HintTime() const noexcept { return hintTime; }
  /// @brief Dive time of the last hunt start or end, or the last hint.
  [[nodiscard]] float LastHuntingSpotTime() const noexcept { return lastHuntingSpotTime; }
  /// @brief The spot whose hunt is being watched, or null (non-owning).
  [[nodiscard]] HuntingSpot* WatchTarget() const noexcept { return watchTarget.get(); }

  /// @brief A watched hunt has ended: counts, reports and lights it, then cheers the student on
  /// to the next spot or ends the activity.
  void HandleHuntingDone();
  /// @brief Shows the "Stuck?" hint and waits longer for the next one.
  void ShowHint();
  /// @brief Progress now: the hint clock starts over.
  void UpdateLastHuntingTime();
  /// @brief Progress at `spot`: the hint clock starts over, and `spot` becomes the watched one,
  /// or none when it was already.
  void UpdateLastHuntingTime(HuntingSpot& spot);

  void Configure(const platform::Settings& s) override;
  /// @brief Also gathers the spots and starts each.
  void Awake() override;
  /// @brief Reads the select button and runs the activity's state.
  void Update() override;

 private:
  void WaitToStart(bool click);
  void Hunt(bool click);
  void LightBeacon();
  void Show(const std::string& title, const std::string& text);
  [[nodiscard]] float DiveTime() const noexcept;

  float lastHuntingSpotTime = 0;
  float spotlightCountdown = -1;
  float hintTime = 25;
  std::vector<SpotEntry> huntingSpots;
  int viewedPairCount = 0;
  platform::Ref<HuntingSpot> watchTarget;
  int64_t pressFrame_ = -1;  // frame on which the current (or last) press began
  int64_t shownFrame_ = -1;  // frame on which a panel was last shown
};

}  // namespace HuntingActivity
