#include "dive/TaggableItem.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"
#include "platform/core/Time.h"

// Bound once at the base, so organisms, equipment and every later kind answer the same
// pointer-event bindings.
REEFSCOPE_HANDLER(TaggableItem, StartGaze);
REEFSCOPE_HANDLER(TaggableItem, StopGaze);
REEFSCOPE_HANDLER(TaggableItem, TaggedItem);

void TaggableItem::StartGaze() {
  hasBeenSeen = true;
  startingGazeTime = platform::Time::time();
  gazing_ = true;
}

void TaggableItem::StopGaze() {
  // A pointer exit without its enter (a binding missing, or events switched off mid-look) must
  // not count the whole session so far as one look.
  if (gazing_) totalGazeTime += platform::Time::time() - startingGazeTime;
  startingGazeTime = 0;
  gazing_ = false;
}

void TaggableItem::Configure(const platform::Settings& s) {
  displayName = s.String("displayName", displayName);
  displayInformation = s.String("displayInformation", displayInformation);
}
