#pragma once
// A creature or plant of the reef: its place in the food pyramid, what kind of organism it is,
// and the points it is worth in the gamified dive. Its pointer-event component (on itself or a
// descendant) calls StartGaze, StopGaze and TaggedItem through the scene's bindings.
//
// What a tag does depends on the dive being played, so the dive's tagging code installs it with
// `SetTagHandler`; until one is installed a tag does nothing.
//
// Settings: "displayName", "displayInformation", "consumerLevel" ("Producer" ...
// "TertiaryConsumer", or 1 to 4), "points" (1000), "isVenomous", "isAnimalia", "isVertebrate"
// (false), "organismFlags" (a flag name, a list of them, or the number).

#include <functional>

#include "dive/FoodPyramid.h"
#include "dive/OrganismFlags.h"
#include "dive/TaggableItem.h"
#include "platform/core/Object.h"
#include "platform/ui/EventTrigger.h"

/// @brief An organism that can be tagged.
class TaggableOrganism : public TaggableItem {
 public:
  /// @brief What tagging an organism does in the dive being played.
  using TagHandler = std::function<void(TaggableOrganism&)>;
  /// @brief Installs the tag handler, replacing any earlier one; an empty one makes tags do
  /// nothing. Kept for the whole run, across engines.
  static void SetTagHandler(TagHandler handler);
  /// @brief A copy of the installed tag handler (empty when none is).
  [[nodiscard]] static TagHandler CurrentTagHandler();

  /// @brief The organism's trophic level.
  [[nodiscard]] FoodPyramid::ConsumerLevel ConsumerLevel() const noexcept { return consumerLevel; }
  /// @brief Points awarded in the gamified dive.
  [[nodiscard]] int Points() const noexcept { return points; }
  [[nodiscard]] bool IsVenomous() const noexcept { return isVenomous; }
  /// @brief An animal (false: a plant or an alga).
  [[nodiscard]] bool IsAnimalia() const noexcept { return isAnimalia; }
  [[nodiscard]] bool IsVertebrate() const noexcept { return isVertebrate; }
  /// @brief Not a vertebrate: plants and algae count as invertebrates too.
  [[nodiscard]] bool IsInvertebrate() const noexcept { return !isVertebrate; }
  [[nodiscard]] ::OrganismFlags OrganismFlags() const noexcept { return organismFlags; }
  /// @brief The pointer-event component found at creation, or null (non-owning).
  [[nodiscard]] platform::EventTrigger* EventTrigger() const noexcept { return eventTrigger.get(); }

  /// @brief Finds the organism's pointer-event component.
  void Awake() override;
  /// @brief Tags the organism as the dive being played does it.
  void TaggedItem() override;
  /// @brief The organism stops hearing the pointer.
  void DisableEvents();
  /// @brief The organism hears the pointer again.
  void EnableEvents();

  void Configure(const platform::Settings& s) override;

 private:
  FoodPyramid::ConsumerLevel consumerLevel = FoodPyramid::ConsumerLevel::Producer;
  int points = 1000;
  bool isVenomous = false;
  bool isAnimalia = false;
  bool isVertebrate = false;
  ::OrganismFlags organismFlags = ::OrganismFlags::None;
  platform::Ref<platform::EventTrigger> eventTrigger;
};
