#pragma once
// What a hunting spot asks of the predator of its pair: catch the prey, and say when the catch
// is over. The spot knows nothing else of the snail.

#include <functional>

namespace HuntingActivity {

/// @brief A predator that can be asked to catch its prey.
class Hunter {
 public:
  virtual ~Hunter() = default;
  /// @brief Starts the catch; `done` (when given) is called once, when the catch has ended.
  virtual void CatchPrey(std::function<void()> done) = 0;
};

}  // namespace HuntingActivity
