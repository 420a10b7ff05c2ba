#pragma once
// Behaviour attached to a state of an animator controller, told when an animator enters and
// leaves that state (the boat's equipment learns this way that its use animation has ended).
// Controllers name behaviours in a state's "behaviours" list; each type registers its name:
//
//   REEFSCOPE_STATE_BEHAVIOUR(CheckEquipmentEndState);
//
// Every animator gets its own instance of each behaviour of its controller.

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Animator;
struct AnimatorStateInfo;

/// @brief The base of state behaviours.
class StateMachineBehaviour {
 public:
  virtual ~StateMachineBehaviour() = default;
  /// @brief The animator has entered the state (at the start of a transition into it).
  virtual void OnStateEnter(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}
  /// @brief The animator has left the state (at the end of a transition out of it).
  virtual void OnStateExit(Animator&, const AnimatorStateInfo&, int /*layerIndex*/) {}

  using Factory = std::function<std::unique_ptr<StateMachineBehaviour>()>;
  /// @brief Makes behaviours of type `typeName` available to controllers.
  static bool Register(const std::string& typeName, Factory factory);
  /// @brief Makes behaviours of type T available under `typeName`.
  template <class T>
  static bool Register(const std::string& typeName) {
    return Register(typeName, [] { return std::unique_ptr<StateMachineBehaviour>(new T()); });
  }
  /// @brief True when behaviours of type `typeName` can be made.
  [[nodiscard]] static bool Has(const std::string& typeName);
  /// @brief A new behaviour of type `typeName`, or null when none is registered.
  [[nodiscard]] static std::unique_ptr<StateMachineBehaviour> Create(const std::string& typeName);
};

}  // namespace platform

/// @brief Registers a state behaviour type under its own name.
#define REEFSCOPE_STATE_BEHAVIOUR(Type)                                              \
  [[maybe_unused]] static const bool REEFSCOPE_STATE_CONCAT(kBehaviour_, __LINE__) = \
      ::platform::StateMachineBehaviour::Register<Type>(#Type)
#define REEFSCOPE_STATE_CONCAT_INNER(a, b) a##b
#define REEFSCOPE_STATE_CONCAT(a, b) REEFSCOPE_STATE_CONCAT_INNER(a, b)
