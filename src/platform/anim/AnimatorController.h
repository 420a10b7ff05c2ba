#pragma once
// The state graph an animator plays: parameters, states with a length, transitions between
// them, and events that call a method of the animated object at a time in a state.
//
//   {"kind": "AnimatorController",
//    "parameters": [{"name": "CatchPrey", "type": "Trigger"},
//                   {"name": "Swim Speed", "type": "Float", "default": 1}],
//    "defaultState": "Idle",
//    "states": [{"name": "Idle", "length": 2, "loop": true},
//               {"name": "CatchPrey", "length": 1.5, "speed": 1,
//                "events": [{"time": 0.5, "function": "Bite", "arg": "hard"}],
//                "behaviours": ["CatchPreyEnd"]}],
//    "transitions": [{"from": "Any", "to": "CatchPrey",
//                     "conditions": [{"param": "CatchPrey", "mode": "If"}]},
//                    {"from": "CatchPrey", "to": "Idle", "hasExitTime": true,
//                     "exitTime": 1.2, "duration": 0}]}
//
// Parameter types: "Trigger", "Bool", "Float", "Int". Condition modes: "If" and "IfNot" (bools
// and triggers), "Greater" and "Less" (numbers), "Equals" and "NotEqual" (whole numbers) against
// "threshold". A state may take "speedParameter": a float parameter multiplying its speed.
// Event times are seconds into the state; exit times are in state lengths. "Any" transitions
// are tried before the state's own, each in file order. The default state is the first one
// when none is named.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/base/Json.h"

namespace platform {

/// @brief The kinds of animator parameter.
enum class AnimatorParameterType { Trigger, Bool, Float, Int };

/// @brief A parameter with its default value.
struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Trigger;
  float defaultValue = 0;  ///< bools and triggers: 0 or 1
};

/// @brief How a condition compares its parameter.
enum class AnimatorConditionMode { If, IfNot, Greater, Less, Equals, NotEqual };

/// @brief One condition of a transition.
struct AnimatorCondition {
  int parameter = 0;  ///< index into the controller's parameters
  AnimatorConditionMode mode = AnimatorConditionMode::If;
  float threshold = 0;
};

/// @brief A method called by name at a time in a state.
struct AnimationEvent {
  float time = 0;  ///< seconds into the state
  std::string function;
  std::string arg;
};

/// @brief One state: a length in seconds, looping or not, its events and behaviours.
struct AnimatorState {
  std::string name;
  float length = 1;
  bool loop = false;
  float speed = 1;
  int speedParameter = -1;             ///< a float parameter multiplying the speed, or -1
  std::vector<AnimationEvent> events;  ///< sorted by time
  std::vector<std::string> behaviours;
};

/// @brief A way from one state (or any) to another.
struct AnimatorTransition {
  int from = -1;  ///< state index; -1 for "Any"
  int to = 0;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;               ///< in lengths of the state left
  float duration = 0;               ///< seconds the two states overlap
  bool canTransitionToSelf = true;  ///< "Any" only: may restart the current state
};

/// @brief A read-only state graph, shared by every animator that plays it.
class AnimatorController {
 public:
  std::string name;
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  int defaultState = 0;

  /// @brief The index of state `stateName`, or -1.
  [[nodiscard]] int FindState(const std::string& stateName) const;
  /// @brief The index of parameter `parameterName`, or -1.
  [[nodiscard]] int FindParameter(const std::string& parameterName) const;

  /// @brief Reads a controller asset. Throws `AssetError` naming what is wrong.
  [[nodiscard]] static std::shared_ptr<AnimatorController> FromJson(const Json& json,
                                                                    const std::string& source);
};

}  // namespace platform
