#pragma once
// One place on the reef where a cone snail waits beside its fish. The first time the student's
// pointer comes onto the spot, no click needed, the beacon goes out and the snail hunts; when
// the catch is over the activity counts the hunt. While the pointer rests on the spot the spot
// counts how long the student looks. Once watched, the spot leaves the reef as soon as it is
// wholly out of view, so the student never sees it vanish.
//
// The scene binds the pointer's enter and leave on the spot to StartGaze and StopGaze; the
// activity's Player gives each spot its start (Init) when the scene begins.
//
// Settings: "eventTrigger" (the object whose EventTrigger hears the pointer; this object when
// absent), "huntingPair" (the object carrying the HuntingPair whose snail hunts here; the first
// one below this object when absent). The spot's object carries the collider whose box decides
// when it has left the view.

#include <cstdint>
#include <memory>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace platform {
class EventTrigger;
}  // namespace platform

namespace HuntingActivity {

class GuideSpotlight;
class HuntingPair;
class Player;

/// @brief A hunting spot: starts its snail's hunt and times the student's look.
class HuntingSpot : public platform::Component {
 public:
  platform::Ref<platform::EventTrigger> eventTrigger;  ///< hears the pointer (non-owning)
  platform::Ref<HuntingPair> huntingPair;              ///< the snail and its fish (non-owning)
  bool watched = false;                                ///< its hunt has ended
  bool isHunting = false;                              ///< its hunt is running
  bool isGazing = false;                               ///< the pointer is on the spot

  /// @brief Seconds the pointer has rested on the spot before its hunt was over.
  [[nodiscard]] float TotalGazingTime() const noexcept { return *totalGazingTime; }
  /// @brief The same count, shared: it stays readable once the spot has left the reef.
  [[nodiscard]] std::shared_ptr<const float> GazingTimeRecord() const noexcept {
    return totalGazingTime;
  }
  /// @brief Whether its hunt is running.
  [[nodiscard]] bool IsHunting() const noexcept { return isHunting; }

  /// @brief Shows the spot and makes the first pointer entry start its hunt.
  void Init(Player& player, GuideSpotlight* guideSpotlight);
  /// @brief The pointer came onto the spot.
  void StartGaze();
  /// @brief The pointer left the spot.
  void StopGaze();

  void Configure(const platform::Settings& s) override;
  /// @brief Times the look, or removes a watched spot once it is out of view.
  void Update() override;

 private:
  void FirstPointerEnter();
  void StartHunt();
  void HuntDone();
  [[nodiscard]] bool OutOfView() const;

  platform::Ref<Player> player_;
  platform::Ref<GuideSpotlight> guideSpotlight_;
  uint64_t enterEntry_ = 0;  // the pointer-enter entry Init added, until it is used
  std::shared_ptr<float> totalGazingTime = std::make_shared<float>(0.0f);
  bool leaving_ = false;
};

}  // namespace HuntingActivity
