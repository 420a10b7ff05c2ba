#pragma once
// The magician's cone snail: asked to hunt, it plays its catch (the animator's "CatchPrey"
// trigger leads to the base layer's "CatchPrey" state), and once that state has played to its
// end it tells the spot the hunt is over. The catch must stay in "CatchPrey" until one full
// play, or the spot never hears back.
//
// Settings: "animator" (the object whose Animator plays the catch; this object when absent).

#include <functional>

#include "hunt/Hunter.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {
class Animator;
}  // namespace platform

namespace HuntingActivity {

/// @brief A cone snail that catches its prey on request.
class ConusMagus : public platform::Component, public Hunter {
 public:
  /// @brief The trigger that starts the catch, and the state that plays it.
  static constexpr const char* CATCH_PREY = "CatchPrey";

  platform::Ref<platform::Animator> animator;  ///< the snail's animation player (non-owning)

  /// @brief Sets the catch going; `done` is called once, after one full play of the catch.
  void CatchPrey(std::function<void()> done) override;

  void Configure(const platform::Settings& s) override;

 private:
  platform::Routine Catch(std::function<void()> done);
};

}  // namespace HuntingActivity
