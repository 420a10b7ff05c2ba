#pragma once
// The autopilot plays as a student would, and only through input: it turns the head (the main
// camera) to aim the gaze, presses and releases the select button, and types on the in-world
// keyboard. It never calls the game's methods; it reads what the student would read.

#include <memory>
#include <string>

#include "autopilot/GameOptions.h"
#include "platform/core/Engine.h"

class Transcript;

/// @brief A student at the controls. Stepped once per frame before the game reads its input.
class Autopilot : public platform::EngineSystem {
 public:
  struct Plan {
    AutoplayMode mode = AutoplayMode::Play;
    std::string classCode;  ///< what to type at the class-code prompt
    std::string player;     ///< "First Last" to pick; empty: the first listed
  };
  Autopilot(Plan plan, Transcript& transcript);
  ~Autopilot() override;

  void BeginFrame() override;

  /// @brief True once the autopilot has done all it set out to do, or given up.
  [[nodiscard]] bool finished() const noexcept;
  /// @brief True when it did what it set out to do.
  [[nodiscard]] bool succeeded() const noexcept;
  /// @brief Why it gave up, when it did.
  [[nodiscard]] const std::string& failure() const noexcept;
  struct State;

 private:
  std::unique_ptr<State> state_;
};
