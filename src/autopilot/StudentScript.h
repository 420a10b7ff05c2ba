#pragma once
// The autopilot's plan as a student would follow it: sign the class in, pick the player, wait
// for the activities to unlock, then play each one and come back to the menu.

#include <string>

#include "autopilot/GameOptions.h"
#include "platform/core/Routine.h"

class Transcript;

namespace autopilot {

/// @brief What the student set out to do, and how it went.
struct Script {
  AutoplayMode mode = AutoplayMode::Play;
  std::string classCode;
  std::string player;
  std::string picked;      ///< the member entry picked, as the list showed it
  bool typedCode = false;  ///< the class code of this run has been typed
  Transcript* transcript = nullptr;
  bool finished = false;
  bool succeeded = false;
  std::string failure;

  void Say(const std::string& line) const;
  void Fail(const std::string& why);
};

/// @brief The whole run: the menu, then every unlocked activity (or, idle, the dive alone).
platform::Routine PlayEverything(Script& script);
/// @brief Signs the class in and picks the player; false when it could not.
platform::Routine SignIn(Script& script, bool& ok);
/// @brief Plays the tag-and-learn dive until the bar is full (or, idle, lets the time run out).
platform::Routine PlayTagDive(Script& script, bool& ok);
/// @brief Checks the boat's equipment until the equipment bar is full.
platform::Routine PlayBoat(Script& script, bool& ok);
/// @brief Plays the two-site dive, reading every observation of both sites.
platform::Routine PlaySitesDive(Script& script, bool& ok);
/// @brief Watches every cone snail hunt (or, idle, lets the time run out).
platform::Routine PlayHunt(Script& script, bool& ok);
/// @brief Plays the gamified dive from its menu scene: one game in every mode.
platform::Routine PlayGamifiedDive(Script& script);

}  // namespace autopilot
