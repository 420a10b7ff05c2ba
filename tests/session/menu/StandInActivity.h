#pragma once
// Stands in for an activity in the menu tests: shows a message and
// takes the student back to the menu after a few seconds, as a real activity would.
//
// Settings: "text" (path of the Text to write on; default the first Text on this object or
// below), "message" (what it says), "seconds" (5), "returnScene" ("MainMenu").

#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Text;
}

/// @brief A stand-in activity that returns to the menu.
class StandInActivity : public platform::Component {
 public:
  platform::Ref<platform::Text> text;    ///< where the message is shown
  std::string message;                   ///< what the stand-in says
  float seconds = 5;                     ///< game-clock seconds before going back
  std::string returnScene = "MainMenu";  ///< where it goes back to

  /// @brief Shows the message and starts the way back.
  void Start() override;
  void Configure(const platform::Settings& s) override;

 private:
  platform::Routine ReturnAfterDelay();
};
