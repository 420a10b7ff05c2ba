/*
 * Holds an organism's scene data and passes each tag on to one handler shared by all organisms.
 * Configure fills the data, reporting values it cannot read and keeping the earlier ones. Awake
 * finds the pointer-event component that DisableEvents and EnableEvents switch off and on.
 */
#include "dive/TaggableOrganism.h"

#include <utility>

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

REEFSCOPE_COMPONENT(TaggableOrganism);
REEFSCOPE_HANDLER(TaggableOrganism, DisableEvents);
REEFSCOPE_HANDLER(TaggableOrganism, EnableEvents);

namespace {

// Local to a function, so a dive file may install its handler while the program starts up.
TaggableOrganism::TagHandler& InstalledTagHandler() {
  // Built on the first call, so it exists whichever source file's start-up code asks for it first.
  static TaggableOrganism::TagHandler handler;
  return handler;
}

}  // namespace

void TaggableOrganism::SetTagHandler(TagHandler handler) {
  InstalledTagHandler() = std::move(handler);
}

// Returns a copy, so a caller can keep it, install another handler and put the first one back
// later.
TaggableOrganism::TagHandler TaggableOrganism::CurrentTagHandler() {
  return InstalledTagHandler();
}

void TaggableOrganism::Awake() {
  eventTrigger = GetComponentInChildren<platform::EventTrigger>();
}

void TaggableOrganism::TaggedItem() {
  // Copied first: a handler may install another one.
  const TagHandler handler = InstalledTagHandler();
  if (handler) handler(*this);
}

void TaggableOrganism::DisableEvents() {
  // An organism without a pointer-event component is left alone.
  if (auto* trigger = eventTrigger.get()) trigger->SetEnabled(false);
}

void TaggableOrganism::EnableEvents() {
  if (auto* trigger = eventTrigger.get()) trigger->SetEnabled(true);
}

void TaggableOrganism::Configure(const platform::Settings& s) {
  TaggableItem::Configure(s);
  const platform::Json& json = s.json();
  // Read from the raw JSON because the value may be a name or a number. Anything else, such as 2.5
  // or true, leaves the level empty and is reported below.
  if (auto it = json.find("consumerLevel"); it != json.end()) {
    std::optional<FoodPyramid::ConsumerLevel> level;
    if (it->is_string())
      level = FoodPyramid::Parse(it->get<std::string>());
    else if (it->is_number_integer())
      level = FoodPyramid::FromNumber(it->get<int>());
    if (level)
      consumerLevel = *level;
    else
      s.Problem("consumerLevel",
                "should be Producer, PrimaryConsumer, SecondaryConsumer, "
                "TertiaryConsumer or 1 to 4");
  }
  points = s.Int("points", points);
  isVenomous = s.Bool("isVenomous", isVenomous);
  isAnimalia = s.Bool("isAnimalia", isAnimalia);
  isVertebrate = s.Bool("isVertebrate", isVertebrate);
  if (auto it = json.find("organismFlags"); it != json.end()) {
    // An unreadable value is reported and the earlier flags stay.
    if (auto flags = OrganismFlagsFromJson(*it))
      organismFlags = *flags;
    else
      s.Problem("organismFlags",
                "should be a flag name (None, Shelled), a list of them or a "
                "number");
  }
}
