#pragma once
// Plays an animator controller on its object: parameters set by the game, states that run for
// their length on game time (× `speed` × the state's speed), transitions taken when their
// conditions hold, events that call a method of the object's components by name, and state
// behaviours and listeners told when a state is left.
//
// Each frame, after every Update and routine step (in LateUpdate), the animator first takes at
// most one transition from the state it is in ("Any" transitions first, then the state's own,
// in file order; the triggers a transition tests are used up by it), then advances the state
// and fires the events whose time the state passed. So a state that reached its end is seen
// for a frame before an exit-time transition leaves it, and a trigger set in Update moves the
// animator on the same frame. Hiding the object (or disabling the animator) and showing it
// again starts it over from the default state and parameter values, unless
// `keepStateOnDisable` is set.
//
// Settings: "controller" (an animator controller asset name), "speed" (1),
// "keepStateOnDisable" (false), "unscaledTime" (false: run on game time, stopping while the
// game is paused).

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "platform/anim/AnimatorController.h"
#include "platform/anim/StateMachineBehaviour.h"
#include "platform/core/Component.h"

namespace platform {

/// @brief Where an animator is in one state. A copy: it does not follow the animator.
struct AnimatorStateInfo {
  std::string name;  ///< empty when there is no such state
  int shortNameHash = 0;
  int fullPathHash = 0;  ///< of "Base Layer.<name>"
  /// @brief Lengths of the state played: 1 is one full play; loops go on counting.
  float normalizedTime = 0;
  float length = 0;  ///< seconds
  float speed = 1;
  bool loop = false;

  /// @brief True for the state's name, with or without the "Base Layer." prefix.
  [[nodiscard]] bool IsName(const std::string& stateName) const {
    return !name.empty() && (stateName == name || stateName == "Base Layer." + name);
  }
};

/// @brief Runs an animator controller on its object.
class Animator : public Component {
 public:
  /// @brief The identifier of a parameter or state name; the same for the whole run.
  [[nodiscard]] static int StringToHash(const std::string& name);

  float speed = 1;
  bool keepStateOnDisable = false;
  bool unscaledTime = false;

  /// @brief Plays `controller` from its default state with default parameter values.
  void SetController(std::shared_ptr<const AnimatorController> controller);
  /// @brief The controller played, or null.
  [[nodiscard]] const std::shared_ptr<const AnimatorController>& runtimeAnimatorController()
      const noexcept {
    return controller_;
  }

  // Parameters by name or by `StringToHash` identifier. A parameter the controller lacks is
  // reported once and reads as false or 0; a value of the wrong type is ignored.

  /// @brief Sets a trigger; it stays set until a transition uses it or `ResetTrigger`.
  void SetTrigger(const std::string& name) { SetTrigger(StringToHash(name)); }
  /// @brief `SetTrigger` by identifier.
  void SetTrigger(int id);
  /// @brief Clears a trigger that no transition has used.
  void ResetTrigger(const std::string& name) { ResetTrigger(StringToHash(name)); }
  /// @brief `ResetTrigger` by identifier.
  void ResetTrigger(int id);
  /// @brief Sets a bool parameter.
  void SetBool(const std::string& name, bool value) { SetBool(StringToHash(name), value); }
  /// @brief `SetBool` by identifier.
  void SetBool(int id, bool value);
  /// @brief A bool's (or trigger's) value.
  [[nodiscard]] bool GetBool(const std::string& name) const { return GetBool(StringToHash(name)); }
  /// @brief `GetBool` by identifier.
  [[nodiscard]] bool GetBool(int id) const;
  /// @brief Sets a float parameter.
  void SetFloat(const std::string& name, float value) { SetFloat(StringToHash(name), value); }
  /// @brief `SetFloat` by identifier.
  void SetFloat(int id, float value);
  /// @brief A number parameter's value.
  [[nodiscard]] float GetFloat(const std::string& name) const {
    return GetFloat(StringToHash(name));
  }
  /// @brief `GetFloat` by identifier.
  [[nodiscard]] float GetFloat(int id) const;
  /// @brief Sets an int parameter.
  void SetInteger(const std::string& name, int value) { SetInteger(StringToHash(name), value); }
  /// @brief `SetInteger` by identifier.
  void SetInteger(int id, int value);
  /// @brief An int parameter's value.
  [[nodiscard]] int GetInteger(const std::string& name) const {
    return GetInteger(StringToHash(name));
  }
  /// @brief `GetInteger` by identifier.
  [[nodiscard]] int GetInteger(int id) const;
  /// @brief True when the controller has a parameter of this name (no report when not).
  [[nodiscard]] bool HasParameter(const std::string& name) const;

  /// @brief The state of layer 0 that plays now (during a transition: the one being left).
  [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
  /// @brief During a transition, the state it leads to; otherwise an empty info.
  [[nodiscard]] AnimatorStateInfo GetNextAnimatorStateInfo(int layerIndex) const;
  /// @brief True while a transition with a duration runs on layer 0.
  [[nodiscard]] bool IsInTransition(int layerIndex) const;
  /// @brief Jumps to `stateName` at once (leaving the current state), `normalizedTime` into it.
  void Play(const std::string& stateName, int layerIndex = 0, float normalizedTime = 0);

  /// @brief Told the animator and the state it left.
  using StateListener = std::function<void(Animator&, const AnimatorStateInfo&)>;
  /// @brief Calls `listener` whenever the animator leaves `stateName`; an id for removal.
  int AddStateExitListener(const std::string& stateName, StateListener listener);
  /// @brief Stops the listener `id` (unknown ids are ignored).
  void RemoveStateExitListener(int id);

  /// @brief Runs the animator for `deltaTime` seconds (the frame loop calls it in LateUpdate).
  void Step(float deltaTime);

  void Configure(const Settings& s) override;
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Playing {
    int state = -1;
    float time = 0;     // seconds into the state
    bool fresh = true;  // not yet advanced: events at its start time are still due
  };
  struct Listener {
    int id;
    std::string state;
    StateListener call;
  };

  void Restart();
  int ParameterIndex(int id, const char* use) const;
  bool Conditions(const AnimatorTransition& t) const;
  // These call game code: they return false once this animator is gone or game code has
  // changed its state.
  bool EvaluateTransitions();
  bool Begin(const AnimatorTransition& t);
  bool Advance(Playing& p, float deltaTime);
  bool Enter(int state);
  bool Exit(const Playing& p);
  [[nodiscard]] AnimatorStateInfo Info(const Playing& p) const;
  [[nodiscard]] float Normalized(const Playing& p) const;

  std::shared_ptr<const AnimatorController> controller_;
  std::vector<int> hashes_;    // parameter name identifiers, by parameter index
  std::vector<float> values_;  // parameter values, by parameter index
  // By state. Shared, so a behaviour that swaps the controller outlives its own call.
  std::vector<std::vector<std::shared_ptr<StateMachineBehaviour>>> behaviours_;
  std::vector<Listener> listeners_;
  int nextListenerId_ = 1;
  Playing current_;
  Playing next_;
  bool inTransition_ = false;
  float transitionTime_ = 0;
  float transitionDuration_ = 0;
  bool enterPending_ = false;  // the first state's entry is told on the first step
  bool wasDisabled_ = false;
  uint64_t serial_ = 0;                 // changes whenever the playing state changes
  mutable std::set<int> warned_;        // parameters already reported missing
  std::set<std::string> silentEvents_;  // events already reported as having no receiver
};

}  // namespace platform
