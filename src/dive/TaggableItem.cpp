#include "dive/TaggableItem.h"

#include "platform/core/ComponentRegistry.h"
#include "platform/core/Settings.h"

// Bound once at the base, so organisms, equipment and every later kind answer the same
// pointer-event bindings.
REEFSCOPE_HANDLER(TaggableItem, StartGaze);
REEFSCOPE_HANDLER(TaggableItem, StopGaze);
REEFSCOPE_HANDLER(TaggableItem, TaggedItem);

void TaggableItem::Configure(const platform::Settings& s) {
  displayName = s.String("displayName", displayName);
  displayInformation = s.String("displayInformation", displayInformation);
}
