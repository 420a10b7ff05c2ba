#include "dive/ReefscopeBuoy.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/ComponentRegistry.h"

REEFSCOPE_COMPONENT_AS(Reefscope::Buoy, "Reefscope.Buoy");

namespace Reefscope {

std::string Buoy::TimeText(const std::string& heading, int minutes, int seconds) {
  // The clock may overshoot within the last frame; the diver never sees a negative time.
  char clock[32];
  std::snprintf(clock, sizeof clock, "%d:%02d", std::max(0, minutes), std::max(0, seconds));
  return heading + clock;
}

void Buoy::SetTextTimeRemaining(int minutes, int seconds) {
  SetText(TimeText("TIME LEFT: \n", minutes, seconds));
}

void Buoy::SetTextTimeProgress(int minutes, int seconds) {
  SetText(TimeText("TIME: \n", minutes, seconds));
}

}  // namespace Reefscope
