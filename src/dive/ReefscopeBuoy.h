#pragma once
// The classroom activities' buoy ("BuoyBuddy" in their scenes): the shared buoy core plus the
// two clock displays, time left and time so far. Scene files name it "Reefscope.Buoy".

#include <string>

#include "dive/BuoyBase.h"

namespace Reefscope {

/// @brief The buoy of the tag, site, boat and hunt activities.
class Buoy : public BuoyBase {
 public:
  /// @brief Shows "TIME LEFT: ", a line break and minutes:seconds (seconds as two digits;
  /// negative values read 0).
  void SetTextTimeRemaining(int minutes, int seconds);
  /// @brief Shows "TIME: ", a line break and minutes:seconds, with the same rules.
  void SetTextTimeProgress(int minutes, int seconds);

  /// @brief The clock text: `heading`, then minutes:seconds, never a negative time.
  [[nodiscard]] static std::string TimeText(const std::string& heading, int minutes, int seconds);
};

}  // namespace Reefscope
